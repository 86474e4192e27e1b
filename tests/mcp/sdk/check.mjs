// Drives the program with the official MCP SDK client, as an outside
// assistant would, and prints what it saw as one line of JSON for the
// program's tests to judge. Usage:
//   node check.mjs SDK_FOLDER PLAN_JSON http URL TOKEN
//   node check.mjs SDK_FOLDER PLAN_JSON stdio PROGRAM [ARGUMENT...]
// PLAN_JSON is a list of calls, {"name", "arguments"}; a call whose tool
// isn't listed is reported as skipped. Each call's texts are joined by line
// feeds; its pictures come as they were sent (mimeType, base64 data).
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [sdkFolder, planText, mode, ...rest] = process.argv.slice(2);
const sdk = (file) => import(pathToFileURL(path.join(sdkFolder, 'node_modules/@modelcontextprotocol/sdk/dist/esm', file)).href);

const { Client } = await sdk('client/index.js');
let transport;
if (mode === 'http') {
    const { StreamableHTTPClientTransport } = await sdk('client/streamableHttp.js');
    transport = new StreamableHTTPClientTransport(new URL(rest[0]), {
        requestInit: { headers: { Authorization: `Bearer ${rest[1]}` } },
    });
} else {
    const { StdioClientTransport } = await sdk('client/stdio.js');
    transport = new StdioClientTransport({ command: rest[0], args: rest.slice(1), env: process.env, stderr: 'inherit' });
}

const report = { ok: false };
const errorOf = (e) => ({ code: e.code ?? null, message: String(e.message ?? e) });
try {
    const client = new Client({ name: 'qv-sdk-check', version: '1.0.0' });
    await client.connect(transport);
    report.server = client.getServerVersion();
    report.instructions = client.getInstructions() ?? '';
    report.capabilities = client.getServerCapabilities();
    report.ping = await client.ping();
    report.tools = (await client.listTools()).tools;
    try {
        report.unknownTool = await client.callTool({ name: 'no_such_tool', arguments: {} });
    } catch (e) {
        report.unknownTool = errorOf(e);
    }
    const listed = new Set(report.tools.map((t) => t.name));
    report.calls = [];
    for (const call of JSON.parse(planText)) {
        if (!listed.has(call.name) && !call.unlisted) {
            report.calls.push({ name: call.name, skipped: true });
            continue;
        }
        try {
            const result = await client.callTool({ name: call.name, arguments: call.arguments ?? {} });
            const texts = result.content.filter((c) => c.type === 'text').map((c) => c.text);
            const images = result.content.filter((c) => c.type === 'image').map((c) => ({ mimeType: c.mimeType, data: c.data }));
            report.calls.push({ name: call.name, isError: result.isError === true, text: texts.join('\n'), images });
        } catch (e) {
            report.calls.push({ name: call.name, error: errorOf(e) });
        }
    }
    await client.close();
    report.ok = true;
} catch (e) {
    report.error = errorOf(e);
}
// Exits once the line is written: a pipe takes a long report in several writes.
process.stdout.write(JSON.stringify(report) + '\n', () => process.exit(0));
