#!/usr/bin/env python3
"""A stand-in for the four kinds of AI service, for tests and by hand.

It listens on 127.0.0.1 (Python's standard library only) and answers, in
each service's own dialect, the request paths the program sends:
    POST .../v1/messages                       Anthropic Messages
    POST .../responses                         OpenAI Responses
    POST .../models/M:generateContent          Google Gemini
    POST .../models/M:streamGenerateContent    (with ?alt=sse)
    POST .../chat/completions                  OpenAI-compatible local servers
Each test works under a prefix of its own ("/t123"), which becomes the
account's address; the answers come from a script the test sets for that
prefix, and every request is kept in a log.

By hand:
    python3 tests/ai_service/server.py --port 8090
    then an account whose address is http://127.0.0.1:8090/demo answers
    "Hello from the stand-in." in whichever dialect it asks.

The /test/ paths:
    POST /test/answers?prefix=/t1   a JSON list of answers; each request
                                    under the prefix takes the next, the
                                    last one stays
    POST /test/release?prefix=/t1   lets a held answer under it go
    GET  /test/log?prefix=/t1       the requests under it, oldest first:
                                    method, path, headers (in order), body
One answer (every member may be left out):
    text, thought        the answer's text, and a thinking text before it
    calls                [{"id", "name", "arguments"}] tool calls
    inputTokens, outputTokens, cacheRead, cacheWrite, thoughtTokens
    cutShort             stopped at the token limit
    status, message      an error answer in the dialect's form
    errorString          (local) the error as a bare string, as some servers do
    html                 with status: an HTML page of that many bytes instead
    at200                the dialect's error body with status 200
    blockReason          (Google) the question refused, no candidate
    ignoreStream         a plain reply even when a stream was asked for
    delta                characters of text per event (default: a word each)
    piece                stream bytes per write (default: one event a write)
    pause                milliseconds between writes
    crlf                 CR LF line ends in the stream
    stall                milliseconds to wait before the first byte
    hold                 wait before the first byte until the test releases
                         the prefix (/test/release), so it can change things
                         while the question is unanswered
    closeAfter           end the connection after this many events
    noFinal              leave out the dialect's last event
    streamError          an error event in the stream after the first text
    body                 what a GET under the prefix gets (a model list, a
                         file): JSON, or a string sent as it stands; a GET
                         finds 404 unless the next answer has one

What it can't show: whether the real services accept our requests, their
real error texts, their limits and their model names.
"""

import argparse
import json
import os
import socket
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import stand_in_server  # noqa: E402 (found through the path above)

LOCK = threading.Lock()
SCRIPTS = {}   # prefix -> list of answers
LOG = []       # every request
LAST_ID = {}   # prefix -> the last OpenAI response id given
HELD = {}      # prefix -> the event a held answer waits on
COUNTER = [0]

DEFAULT = {"text": "Hello from the stand-in.", "inputTokens": 10, "outputTokens": 5}


def next_id(kind):
    with LOCK:
        COUNTER[0] += 1
        return "%s_%06d" % (kind, COUNTER[0])


def prefix_of(path):
    """The test's prefix: the first path segment, or "" for none."""
    parts = path.split("/")
    return "/" + parts[1] if len(parts) > 2 else ""


def held(prefix):
    with LOCK:
        return HELD.setdefault(prefix, threading.Event())


def take_answer(prefix):
    with LOCK:
        script = SCRIPTS.get(prefix)
        if not script:
            return dict(DEFAULT)
        return dict(script.pop(0) if len(script) > 1 else script[0])


def take_body(prefix):
    """The next answer when it is one for a GET (it has a body); the answers
    for the conversation's requests are left for them."""
    with LOCK:
        script = SCRIPTS.get(prefix)
        if not script or "body" not in script[0]:
            return None
        return dict(script.pop(0) if len(script) > 1 else script[0])


def words(text):
    """The text in pieces of a word and its following space."""
    out, current = [], ""
    for ch in text:
        current += ch
        if ch == " ":
            out.append(current)
            current = ""
    if current:
        out.append(current)
    return out


def text_pieces(a, text):
    """The answer's text as its deltas: words, or pieces of "delta" characters."""
    size = a.get("delta")
    return [text[i:i + size] for i in range(0, len(text), size)] if size else words(text)


def halves(text):
    cut = len(text) // 2
    return [p for p in (text[:cut], text[cut:]) if p]


# ---- the four dialects ---------------------------------------------------

def anthropic_error(a):
    kinds = {401: "authentication_error", 403: "permission_error", 404: "not_found_error",
             429: "rate_limit_error", 529: "overloaded_error"}
    return {"type": "error", "error": {"type": kinds.get(a.get("status"), "api_error"),
                                       "message": a.get("message", "An error.")}}


def anthropic_blocks(a):
    blocks = []
    if a.get("thought"):
        blocks.append({"type": "thinking", "thinking": a["thought"], "signature": "c2lnbmF0dXJl"})
    if a.get("text"):
        blocks.append({"type": "text", "text": a["text"]})
    for c in a.get("calls", []):
        blocks.append({"type": "tool_use", "id": c.get("id", next_id("toolu")), "name": c["name"],
                       "input": c.get("arguments", {})})
    return blocks


def anthropic_stop(a):
    return "max_tokens" if a.get("cutShort") else ("tool_use" if a.get("calls") else "end_turn")


def anthropic_usage(a, output):
    return {"input_tokens": a.get("inputTokens", 0), "cache_creation_input_tokens": a.get("cacheWrite", 0),
            "cache_read_input_tokens": a.get("cacheRead", 0), "output_tokens": output}


def anthropic_plain(a, request):
    return {"id": next_id("msg"), "type": "message", "role": "assistant", "model": request.get("model", ""),
            "content": anthropic_blocks(a), "stop_reason": anthropic_stop(a), "stop_sequence": None,
            "usage": anthropic_usage(a, a.get("outputTokens", 0))}


def anthropic_events(a, request):
    message = anthropic_plain(a, request)
    blocks = message["content"]
    message["content"] = []
    message["stop_reason"] = None
    message["usage"] = anthropic_usage(a, 1)
    yield "message_start", {"type": "message_start", "message": message}
    yield "ping", {"type": "ping"}
    for i, block in enumerate(blocks):
        if block["type"] == "text":
            yield "content_block_start", {"type": "content_block_start", "index": i,
                                          "content_block": {"type": "text", "text": ""}}
            for n, piece in enumerate(text_pieces(a, block["text"])):
                yield "content_block_delta", {"type": "content_block_delta", "index": i,
                                              "delta": {"type": "text_delta", "text": piece}}
                if n == 0 and a.get("streamError"):
                    yield "error", {"type": "error", "error": {"type": "overloaded_error",
                                                                "message": a["streamError"]}}
        elif block["type"] == "thinking":
            yield "content_block_start", {"type": "content_block_start", "index": i,
                                          "content_block": {"type": "thinking", "thinking": "", "signature": ""}}
            for piece in halves(block["thinking"]):
                yield "content_block_delta", {"type": "content_block_delta", "index": i,
                                              "delta": {"type": "thinking_delta", "thinking": piece}}
            yield "content_block_delta", {"type": "content_block_delta", "index": i,
                                          "delta": {"type": "signature_delta", "signature": block["signature"]}}
        else:
            yield "content_block_start", {"type": "content_block_start", "index": i,
                                          "content_block": {"type": "tool_use", "id": block["id"],
                                                            "name": block["name"], "input": {}}}
            for piece in halves(json.dumps(block["input"])):
                yield "content_block_delta", {"type": "content_block_delta", "index": i,
                                              "delta": {"type": "input_json_delta", "partial_json": piece}}
        yield "content_block_stop", {"type": "content_block_stop", "index": i}
    yield "message_delta", {"type": "message_delta",
                            "delta": {"type": "message_delta", "stop_reason": anthropic_stop(a), "stop_sequence": None},
                            "usage": {"output_tokens": a.get("outputTokens", 0)}}
    yield "message_stop", {"type": "message_stop"}


def openai_error(a):
    return {"error": {"message": a.get("message", "An error."), "type": "invalid_request_error",
                      "param": None, "code": None}}


def openai_response(a, request, rid, status):
    output = []
    if a.get("thought"):
        output.append({"type": "reasoning", "id": next_id("rs"), "summary": []})
    if a.get("text") is not None and (a.get("text") or not a.get("calls")):
        output.append({"type": "message", "id": next_id("msg"), "status": "completed", "role": "assistant",
                       "content": [{"type": "output_text", "text": a.get("text", ""), "annotations": []}]})
    for c in a.get("calls", []):
        output.append({"type": "function_call", "id": next_id("fc"), "call_id": c.get("id", next_id("call")),
                       "name": c["name"], "arguments": json.dumps(c.get("arguments", {})), "status": "completed"})
    i, o = a.get("inputTokens", 0), a.get("outputTokens", 0)
    return {"id": rid, "object": "response", "created_at": int(time.time()), "status": status,
            "error": None, "incomplete_details": {"reason": "max_output_tokens"} if a.get("cutShort") else None,
            "model": request.get("model", ""), "output": output,
            "previous_response_id": request.get("previous_response_id"),
            "usage": {"input_tokens": i, "input_tokens_details": {"cached_tokens": 0}, "output_tokens": o,
                      "output_tokens_details": {"reasoning_tokens": 0}, "total_tokens": i + o}}


def openai_plain(a, request, rid):
    return openai_response(a, request, rid, "incomplete" if a.get("cutShort") else "completed")


def openai_events(a, request, rid):
    final = openai_plain(a, request, rid)
    start = dict(final, status="in_progress", output=[], usage=None)
    seq = [0]

    def event(kind, data):
        data = dict({"type": kind}, **data)
        data["sequence_number"] = seq[0]
        seq[0] += 1
        return kind, data

    yield event("response.created", {"response": start})
    yield event("response.in_progress", {"response": start})
    for index, item in enumerate(final["output"]):
        opened = dict(item)
        if item["type"] == "message":
            opened = dict(item, status="in_progress", content=[])
        elif item["type"] == "function_call":
            opened = dict(item, status="in_progress", arguments="")
        yield event("response.output_item.added", {"output_index": index, "item": opened})
        if item["type"] == "message":
            part = {"type": "output_text", "text": "", "annotations": []}
            yield event("response.content_part.added", {"item_id": item["id"], "output_index": index,
                                                        "content_index": 0, "part": part})
            text = item["content"][0]["text"]
            for n, piece in enumerate(text_pieces(a, text)):
                yield event("response.output_text.delta", {"item_id": item["id"], "output_index": index,
                                                           "content_index": 0, "delta": piece})
                if n == 0 and a.get("streamError"):
                    yield event("error", {"code": "server_error", "message": a["streamError"], "param": None})
            yield event("response.output_text.done", {"item_id": item["id"], "output_index": index,
                                                      "content_index": 0, "text": text})
            yield event("response.content_part.done", {"item_id": item["id"], "output_index": index,
                                                       "content_index": 0, "part": item["content"][0]})
        elif item["type"] == "function_call":
            for piece in halves(item["arguments"]):
                yield event("response.function_call_arguments.delta", {"item_id": item["id"],
                                                                       "output_index": index, "delta": piece})
            yield event("response.function_call_arguments.done", {"item_id": item["id"], "output_index": index,
                                                                  "arguments": item["arguments"]})
        yield event("response.output_item.done", {"output_index": index, "item": item})
    kind = "response.incomplete" if final["status"] == "incomplete" else "response.completed"
    yield event(kind, {"response": final})


GOOGLE_STATUS = {400: "INVALID_ARGUMENT", 401: "UNAUTHENTICATED", 403: "PERMISSION_DENIED", 404: "NOT_FOUND",
                 429: "RESOURCE_EXHAUSTED", 500: "INTERNAL", 503: "UNAVAILABLE"}


def google_error(a):
    status = a.get("status", 400)
    return {"error": {"code": status, "message": a.get("message", "An error."),
                      "status": GOOGLE_STATUS.get(status, "UNKNOWN")}}


def google_usage(a):
    i, o, t = a.get("inputTokens", 0), a.get("outputTokens", 0), a.get("thoughtTokens", 0)
    usage = {"promptTokenCount": i, "candidatesTokenCount": o, "totalTokenCount": i + o + t}
    if t:
        usage["thoughtsTokenCount"] = t
    return usage


def google_parts(a):
    parts = []
    if a.get("thought"):
        parts.append({"text": a["thought"], "thought": True})
    if a.get("text"):
        parts.append({"text": a["text"]})
    for c in a.get("calls", []):
        call = {"name": c["name"], "args": c.get("arguments", {})}
        if c.get("id"):
            call["id"] = c["id"]
        parts.append({"functionCall": call})
    return parts


def google_finish(a):
    return "MAX_TOKENS" if a.get("cutShort") else "STOP"


def google_plain(a, model):
    if a.get("blockReason"):
        return {"promptFeedback": {"blockReason": a["blockReason"]}, "usageMetadata": google_usage(a),
                "modelVersion": model}
    return {"candidates": [{"content": {"parts": google_parts(a), "role": "model"},
                            "finishReason": google_finish(a), "index": 0}],
            "usageMetadata": google_usage(a), "modelVersion": model, "responseId": next_id("resp")}


def google_events(a, model):
    if a.get("blockReason"):
        yield None, google_plain(a, model)
        return
    chunks = []
    if a.get("thought"):
        chunks.append({"text": a["thought"], "thought": True})
    for piece in text_pieces(a, a.get("text", "")):
        chunks.append({"text": piece})
    for c in a.get("calls", []):
        call = {"name": c["name"], "args": c.get("arguments", {})}
        if c.get("id"):
            call["id"] = c["id"]
        chunks.append({"functionCall": call})
    rid = next_id("resp")
    for n, part in enumerate(chunks):
        data = {"candidates": [{"content": {"parts": [part], "role": "model"}, "index": 0}],
                "usageMetadata": {"promptTokenCount": a.get("inputTokens", 0)}, "modelVersion": model,
                "responseId": rid}
        if n == len(chunks) - 1:
            data["candidates"][0]["finishReason"] = google_finish(a)
            data["usageMetadata"] = google_usage(a)
        yield None, data
        if n == 0 and a.get("streamError"):
            yield None, {"error": {"code": 503, "message": a["streamError"], "status": "UNAVAILABLE"}}
    if not chunks:
        yield None, {"candidates": [{"content": {"parts": [], "role": "model"}, "finishReason": google_finish(a),
                                     "index": 0}], "usageMetadata": google_usage(a), "modelVersion": model}


def local_error(a):
    if a.get("errorString"):
        return {"error": a.get("message", "An error.")}
    return {"error": {"message": a.get("message", "An error."), "type": "invalid_request_error", "code": None}}


def local_finish(a):
    return "length" if a.get("cutShort") else ("tool_calls" if a.get("calls") else "stop")


def local_usage(a):
    i, o = a.get("inputTokens", 0), a.get("outputTokens", 0)
    return {"prompt_tokens": i, "completion_tokens": o, "total_tokens": i + o}


def local_plain(a, request):
    message = {"role": "assistant", "content": a.get("text") or (None if a.get("calls") else "")}
    if a.get("calls"):
        message["tool_calls"] = [{"id": c.get("id", next_id("call")), "type": "function",
                                  "function": {"name": c["name"], "arguments": json.dumps(c.get("arguments", {}))}}
                                 for c in a["calls"]]
    return {"id": next_id("chatcmpl"), "object": "chat.completion", "created": int(time.time()),
            "model": request.get("model", ""),
            "choices": [{"index": 0, "message": message, "finish_reason": local_finish(a)}],
            "usage": local_usage(a)}


def local_events(a, request):
    cid, model, created = next_id("chatcmpl"), request.get("model", ""), int(time.time())

    def chunk(delta, finish=None):
        return None, {"id": cid, "object": "chat.completion.chunk", "created": created, "model": model,
                      "choices": [{"index": 0, "delta": delta, "finish_reason": finish}]}

    yield chunk({"role": "assistant", "content": ""})
    for n, piece in enumerate(text_pieces(a, a.get("text", ""))):
        yield chunk({"content": piece})
        if n == 0 and a.get("streamError"):
            yield None, {"error": {"message": a["streamError"], "type": "server_error"}}
    for index, c in enumerate(a.get("calls", [])):
        arguments = json.dumps(c.get("arguments", {}))
        yield chunk({"tool_calls": [{"index": index, "id": c.get("id", next_id("call")), "type": "function",
                                     "function": {"name": c["name"], "arguments": ""}}]})
        for piece in halves(arguments):
            yield chunk({"tool_calls": [{"index": index, "function": {"arguments": piece}}]})
    yield chunk({}, local_finish(a))
    if (request.get("stream_options") or {}).get("include_usage"):
        yield None, {"id": cid, "object": "chat.completion.chunk", "created": created, "model": model,
                     "choices": [], "usage": local_usage(a)}
    yield None, "[DONE]"


FINAL_EVENTS = {"message_stop", "response.completed", "response.incomplete"}


def without_final(name, data):
    """The event with the dialect's sign of the end taken out; None to leave it out."""
    if name in FINAL_EVENTS or data == "[DONE]":
        return name, None
    if isinstance(data, dict):
        for key in ("candidates", "choices"):
            items = data.get(key) or []
            if items and items[0].get("finishReason" if key == "candidates" else "finish_reason"):
                data = json.loads(json.dumps(data))
                data[key][0].pop("finishReason" if key == "candidates" else "finish_reason")
                if key == "choices" and not data[key][0]["delta"]:
                    return name, None
    return name, data


# ---- the server ----------------------------------------------------------

class Handler(stand_in_server.QuietHandler):
    def send_whole(self, status, body, kind="application/json"):
        data = body if isinstance(body, bytes) else json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/test/log":
            prefix = urllib.parse.parse_qs(url.query).get("prefix", [""])[0]
            with LOCK:
                entries = [e for e in LOG if prefix_of(e["path"]) == prefix]
            return self.send_whole(200, entries)
        # Anything else under a prefix: a model list or a downloaded file,
        # the answer's "body" as it stands (JSON text when it is a string).
        with LOCK:
            LOG.append({"method": "GET", "path": self.path, "proxied": False,
                        "headers": [[k, v] for k, v in self.headers.items()], "body": ""})
        a = take_body(prefix_of(url.path))
        if a is None:
            return self.send_whole(404, {"error": {"message": "No such path here."}})
        body = a["body"]
        self.send_whole(a.get("status", 200), body.encode() if isinstance(body, str) else body)

    def do_POST(self):
        # Asked as a proxy: the target comes whole ("POST http://host/t1/...").
        proxied = self.path.startswith("http://")
        if proxied:
            target = urllib.parse.urlsplit(self.path)
            self.path = target.path + ("?" + target.query if target.query else "")
        url = urllib.parse.urlsplit(self.path)
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        if url.path == "/test/answers":
            prefix = urllib.parse.parse_qs(url.query).get("prefix", [""])[0]
            with LOCK:
                SCRIPTS[prefix] = json.loads(body)
                LAST_ID.pop(prefix, None)
            return self.send_whole(200, {})
        if url.path == "/test/release":
            held(urllib.parse.parse_qs(url.query).get("prefix", [""])[0]).set()
            return self.send_whole(200, {})
        with LOCK:
            LOG.append({"method": self.command, "path": self.path, "proxied": proxied,
                        "headers": [[k, v] for k, v in self.headers.items()],
                        "body": body.decode("utf-8", "replace")})
        try:
            request = json.loads(body or b"{}")
        except ValueError:
            return self.send_whole(400, {"error": {"message": "The body isn't JSON."}})
        prefix = prefix_of(url.path)
        a = take_answer(prefix)
        path = url.path
        if path.endswith("/v1/messages"):
            self.answer("anthropic", a, request, bool(request.get("stream")), prefix)
        elif path.endswith("/responses"):
            self.answer("openai", a, request, bool(request.get("stream")), prefix)
        elif ":generateContent" in path or ":streamGenerateContent" in path:
            model = urllib.parse.unquote(path.rsplit("/models/", 1)[-1].split(":")[0])
            request["model"] = model
            streamed = ":streamGenerateContent" in path and "alt=sse" in url.query
            self.answer("google", a, request, streamed, prefix)
        elif path.endswith("/chat/completions"):
            self.answer("local", a, request, bool(request.get("stream")), prefix)
        else:
            self.send_whole(404, {"error": {"message": "No such path here."}})

    def answer(self, dialect, a, request, streamed, prefix):
        stand_in_server.stall(a.get("stall"))
        if a.get("hold"):
            event = held(prefix)
            event.wait(600)
            event.clear()
        error_bodies = {"anthropic": anthropic_error, "openai": openai_error, "google": google_error,
                        "local": local_error}
        if dialect == "openai":
            previous = request.get("previous_response_id")
            with LOCK:
                last = LAST_ID.get(prefix)
            if previous is not None and previous != last:
                return self.send_whole(400, {"error": {
                    "message": "Previous response with id '%s' not found." % previous,
                    "type": "invalid_request_error", "param": "previous_response_id",
                    "code": "previous_response_not_found"}})
        if a.get("status") or a.get("at200"):
            status = a.get("status", 200) if not a.get("at200") else 200
            if a.get("html"):
                page = b"<html><head><title>Bad gateway</title></head><body><h1>Bad gateway</h1><p>"
                tail = b"</p></body></html>"
                page += b"x" * max(0, a["html"] - len(page) - len(tail)) + tail
                return self.send_whole(status, page, "text/html")
            return self.send_whole(status, error_bodies[dialect](a))
        rid = None
        if dialect == "openai":
            rid = next_id("resp")
            with LOCK:
                LAST_ID[prefix] = rid
        if not streamed or a.get("ignoreStream"):
            plain = {"anthropic": lambda: anthropic_plain(a, request), "openai": lambda: openai_plain(a, request, rid),
                     "google": lambda: google_plain(a, request.get("model", "")),
                     "local": lambda: local_plain(a, request)}[dialect]()
            return self.send_whole(200, plain)
        events = {"anthropic": lambda: anthropic_events(a, request), "openai": lambda: openai_events(a, request, rid),
                  "google": lambda: google_events(a, request.get("model", "")),
                  "local": lambda: local_events(a, request)}[dialect]()
        self.stream(events, a)

    def stream(self, events, a):
        end = "\r\n" if a.get("crlf") else "\n"
        self.send_response(200)
        self.send_header("Content-Type", "text/event-stream")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        self.wfile.flush()
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        text = ""
        count = 0
        for name, data in events:
            if a.get("noFinal"):
                name, data = without_final(name, data)
                if data is None:
                    continue
            if a.get("closeAfter") is not None and count >= a["closeAfter"]:
                self.send_chunks(text, a)
                self.wfile.flush()
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            payload = data if isinstance(data, str) else json.dumps(data, separators=(",", ":"))
            text += ("event: %s%s" % (name, end) if name else "") + "data: " + payload + end + end
            count += 1
            if not a.get("piece"):
                self.send_chunks(text, a)
                text = ""
        self.send_chunks(text, a)
        self.wfile.write(b"0\r\n\r\n")
        self.wfile.flush()

    def send_chunks(self, text, a):
        data = text.encode()
        if not data:
            return
        size = a.get("piece") or len(data)
        for i in range(0, len(data), size):
            part = data[i:i + size]
            self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
            self.wfile.flush()
            stand_in_server.stall(a.get("pause"))


def serve(args):
    server = stand_in_server.Server(("127.0.0.1", args.port), Handler)
    address = {"http": "http://127.0.0.1:%d" % server.server_address[1], "pid": os.getpid()}
    stand_in_server.publish(address, args)
    server.serve_forever()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    stand_in_server.add_control_arguments(parser, 8090, "the address and process id", "stand-in")
    args = parser.parse_args()
    if args.stop:
        return stand_in_server.stop(args.stop)
    if args.daemon and stand_in_server.become_daemon(args, "The AI stand-in didn't start."):
        return
    serve(args)


if __name__ == "__main__":
    main()
