// Reads the stand-in services with the services' own npm clients, and
// checks the framing of their streams with an independent event parser.
//   node sdk_check.mjs MODULES CASES
// MODULES is the node_modules folder of scripts/fetch-ai-clients; CASES is
// JSON: [{"dialect": "anthropic"|"openai"|"google"|"local", "url": the
// account's address, "model", "stream": bool}]. Prints one JSON line: for
// each case the text, the tokens counted as the program counts them, and
// for streams what the parser made of the raw bytes.
import { createRequire } from "node:module";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [modules, casesText] = process.argv.slice(2);
const need = createRequire(join(modules, "resolve.js"));
const load = async (name) => import(pathToFileURL(need.resolve(name)).href);

const { default: OpenAI } = await load("openai");
const { default: Anthropic } = await load("@anthropic-ai/sdk");
const { GoogleGenAI } = await load("@google/genai");
const { createParser } = await load("eventsource-parser");

async function anthropic(c) {
    const client = new Anthropic({ apiKey: "sk-test", baseURL: c.url, maxRetries: 0 });
    const ask = { model: c.model, max_tokens: 100, messages: [{ role: "user", content: "Hi" }] };
    const message = c.stream ? await client.messages.stream(ask).finalMessage() : await client.messages.create(ask);
    const u = message.usage;
    return {
        text: message.content.filter((b) => b.type === "text").map((b) => b.text).join(""),
        inputTokens: u.input_tokens + (u.cache_read_input_tokens || 0) + (u.cache_creation_input_tokens || 0),
        outputTokens: u.output_tokens,
    };
}

async function openai(c) {
    const client = new OpenAI({ apiKey: "sk-test", baseURL: c.url, maxRetries: 0 });
    const ask = { model: c.model, input: "Hi", store: true };
    let response, text = "";
    if (c.stream) {
        for await (const event of await client.responses.create({ ...ask, stream: true })) {
            if (event.type === "response.output_text.delta") text += event.delta;
            if (event.type === "response.completed") response = event.response;
        }
    } else {
        response = await client.responses.create(ask);
        text = response.output_text;
    }
    return { text, inputTokens: response.usage.input_tokens, outputTokens: response.usage.output_tokens };
}

async function google(c) {
    // The client adds the version to the address itself.
    const base = c.url.replace(/\/v1beta$/, "");
    const client = new GoogleGenAI({ apiKey: "k-test", httpOptions: { baseUrl: base, apiVersion: "v1beta" } });
    const ask = { model: c.model, contents: "Hi" };
    let text = "", usage;
    if (c.stream) {
        for await (const chunk of await client.models.generateContentStream(ask)) {
            text += chunk.text || "";
            usage = chunk.usageMetadata || usage;
        }
    } else {
        const r = await client.models.generateContent(ask);
        text = r.text;
        usage = r.usageMetadata;
    }
    return {
        text,
        inputTokens: usage.promptTokenCount,
        outputTokens: (usage.candidatesTokenCount || 0) + (usage.thoughtsTokenCount || 0),
    };
}

async function local(c) {
    const client = new OpenAI({ apiKey: "sk-test", baseURL: c.url, maxRetries: 0 });
    const ask = { model: c.model, messages: [{ role: "user", content: "Hi" }] };
    let text = "", usage;
    if (c.stream) {
        const chunks = await client.chat.completions.create({ ...ask, stream: true, stream_options: { include_usage: true } });
        for await (const chunk of chunks) {
            text += chunk.choices[0]?.delta?.content || "";
            usage = chunk.usage || usage;
        }
    } else {
        const r = await client.chat.completions.create(ask);
        text = r.choices[0].message.content;
        usage = r.usage;
    }
    return { text, inputTokens: usage.prompt_tokens, outputTokens: usage.completion_tokens };
}

// The raw stream through the independent parser: every event's data must
// be JSON (or the local servers' [DONE]).
async function framing(c) {
    const paths = {
        anthropic: "/v1/messages",
        openai: "/responses",
        google: `/models/${c.model}:streamGenerateContent?alt=sse`,
        local: "/chat/completions",
    };
    const body = { model: c.model, stream: c.dialect !== "google" ? true : undefined };
    const response = await fetch(c.url + paths[c.dialect], {
        method: "POST",
        headers: { "Content-Type": "application/json", Accept: "text/event-stream" },
        body: JSON.stringify(body),
    });
    let events = 0, badData = 0;
    const parser = createParser({
        onEvent(event) {
            events++;
            if (event.data === "[DONE]") return;
            try {
                JSON.parse(event.data);
            } catch {
                badData++;
            }
        },
    });
    const decoder = new TextDecoder();
    for await (const piece of response.body) parser.feed(decoder.decode(piece, { stream: true }));
    return { events, badData };
}

const readers = { anthropic, openai, google, local };
const results = [];
for (const c of JSON.parse(casesText)) {
    try {
        const result = await readers[c.dialect](c);
        if (c.stream) result.framing = await framing(c);
        results.push(result);
    } catch (e) {
        results.push({ error: String(e && e.message ? e.message : e) });
    }
}
console.log(JSON.stringify(results));
