#!/usr/bin/env python3
"""A stand-in for the five cloud voice services, for tests and by hand.

It listens on 127.0.0.1 (Python's standard library, and python3-botocore to
check signatures) and answers the paths the program sends once
QV_VOICE_SERVICES_URL names it:
    POST /v1/audio/speech                 OpenAI: raw PCM, 24000 Hz
    POST /v1/text-to-speech/VOICE         ElevenLabs: raw PCM, 22050 Hz
    POST /cognitiveservices/v1            Azure AI Speech: raw PCM, 24000 Hz
    POST /v1/text:synthesize              Google: JSON, base64 of a WAV (or PCM)
    POST /v1/speech                       Amazon Polly: raw PCM, 16000 Hz
    GET  /v1/voices                       ElevenLabs, Google or Polly (by key header)
    GET  /cognitiveservices/voices/list   Azure
Each test is told apart by its key (Polly: its access key ID): answers are
set and the log read per key, so tests running at once never meet. Every
Polly request's signature is recomputed with botocore's SigV4Auth (service
"polly"); a mismatch is answered 403 and logged.

By hand:
    python3 tests/voice_service/server.py --port 8091
    QV_VOICE_SERVICES_URL=http://127.0.0.1:8091 build/native/tests/qv_say ...

The /test/ paths:
    POST /test/answers?tag=KEY   {"answers": [...], "secret": "..."}: each
                                 request with that key takes the next answer,
                                 the last one stays; secret is Polly's secret
                                 key for that access key ID
    GET  /test/log?tag=KEY       the requests with that key, oldest first:
                                 method, path, headers (in order), body, and
                                 for Polly region and signature ("ok" or not)
One answer (every member may be left out):
    status        the status (default 200)
    json          a JSON body (Content-Type application/json)
    body          a body of text as it is
    html          an HTML page of that many bytes (text/html)
    contentType   the Content-Type instead
    samples       PCM samples of a tone (default 4800); 0 for an empty body
    odd           one byte more than whole samples
    googlePcm     Google's audioContent as raw PCM instead of a WAV file
    googleBad     Google's audioContent with a character outside base64
    stall         milliseconds to wait before answering
    trickle       milliseconds between the bytes of the body: never quiet
                  for long, done only after many minutes

What it can't show: whether the real services accept our requests, their
real voices, limits and error bodies.
"""

import argparse
import base64
import io
import json
import math
import os
import re
import struct
import sys
import threading
import urllib.parse
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import stand_in_server  # noqa: E402 (found through the path above)

LOCK = threading.Lock()
SCRIPTS = {}  # tag -> list of answers
SECRETS = {}  # Polly access key ID -> secret key
LOG = []      # every request, with its tag

RATES = {"openai": 24000, "elevenlabs": 22050, "azure": 24000, "google": 24000, "polly": 16000}


def take_answer(tag):
    with LOCK:
        script = SCRIPTS.get(tag)
        if not script:
            return {}
        return dict(script.pop(0) if len(script) > 1 else script[0])


def tone(count, rate):
    return b"".join(struct.pack("<h", int(9000 * math.sin(2 * math.pi * 440 * i / rate))) for i in range(count))


def wav_file(pcm, rate):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm)
    return out.getvalue()


def polly_check(handler, body):
    """The region and "ok" when botocore signs the request to the same header."""
    from botocore.auth import SigV4Auth
    from botocore.awsrequest import AWSRequest
    from botocore.credentials import Credentials
    given = handler.headers.get("Authorization", "")
    m = re.match(r"AWS4-HMAC-SHA256 Credential=([^/]*)/(\d{8})/([^/]*)/([^/]*)/aws4_request, "
                 r"SignedHeaders=([^,]*), Signature=([0-9a-f]{64})$", given)
    if not m:
        return "", "", "no signature"
    key_id, _, region, service, signed, _ = m.groups()
    with LOCK:
        secret = SECRETS.get(key_id, "stand-in secret")
    headers = {}
    for name in signed.split(";"):
        if name != "host":
            headers[name] = handler.headers.get(name, "")
    url = "http://" + handler.headers.get("Host", "") + handler.path
    request = AWSRequest(method=handler.command, url=url, data=body, headers=headers)
    request.context["timestamp"] = handler.headers.get("X-Amz-Date", "")
    auth = SigV4Auth(Credentials(key_id, secret), "polly", region)
    canonical = auth.canonical_request(request)
    signature = auth.signature(auth.string_to_sign(request, canonical), request)
    expected = "AWS4-HMAC-SHA256 Credential=%s/%s, SignedHeaders=%s, Signature=%s" % (
        key_id, auth.credential_scope(request), auth.signed_headers(auth.headers_to_sign(request)), signature)
    return key_id, region, "ok" if expected == given and service == "polly" else "mismatch"


def service_of(handler):
    """The service a request is for and the tag (key) that names its test."""
    h = handler.headers
    auth = h.get("Authorization", "")
    if auth.startswith("Bearer "):
        return "openai", auth[7:]
    if h.get("xi-api-key") is not None:
        return "elevenlabs", h.get("xi-api-key")
    if h.get("Ocp-Apim-Subscription-Key") is not None:
        return "azure", h.get("Ocp-Apim-Subscription-Key")
    if h.get("X-Goog-Api-Key") is not None:
        return "google", h.get("X-Goog-Api-Key")
    if auth.startswith("AWS4-HMAC-SHA256"):
        m = re.search(r"Credential=([^/]*)/", auth)
        return "polly", m.group(1) if m else ""
    return "", ""


VOICE_LISTS = {
    "elevenlabs": {"voices": [
        {"voice_id": "JBFqnCBsd6RMkjVDRZzb", "name": "George",
         "labels": {"accent": "british", "gender": "male", "language": "en"}},
        {"voice_id": "XB0fDUnXU5powFXDhCwa", "name": "Charlotte", "labels": {"accent": "swedish", "language": "sv"}}]},
    "azure": [
        {"ShortName": "en-GB-SoniaNeural", "DisplayName": "Sonia", "Locale": "en-GB", "LocaleName": "English (UK)",
         "Gender": "Female"},
        {"ShortName": "en-US-JennyNeural", "DisplayName": "Jenny", "Locale": "en-US",
         "LocaleName": "English (United States)", "Gender": "Female"},
        {"ShortName": "fr-FR-DeniseNeural", "DisplayName": "Denise", "Locale": "fr-FR", "LocaleName": "French",
         "Gender": "Female"}],
    "google": {"voices": [
        {"name": "en-GB-Neural2-A", "languageCodes": ["en-GB"], "ssmlGender": "FEMALE"},
        {"name": "en-AU-Neural2-B", "languageCodes": ["en-AU"], "ssmlGender": "MALE"}]},
    "polly": {"Voices": [
        {"Id": "Amy", "Name": "Amy", "LanguageCode": "en-GB", "LanguageName": "British English",
         "Gender": "Female", "SupportedEngines": ["neural", "standard"]},
        {"Id": "Brian", "Name": "Brian", "LanguageCode": "en-GB", "LanguageName": "British English",
         "Gender": "Male", "SupportedEngines": ["standard"]}]},
}


class Handler(stand_in_server.QuietHandler):
    def send_whole(self, status, body, content_type="application/json"):
        if status in (204, 304):
            # No body may follow these, whatever the answer holds.
            self.send_response(status)
            self.end_headers()
            return
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        elif isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if getattr(self, "trickle", 0):
            try:
                stand_in_server.trickle(self.wfile, body, self.trickle)
            except OSError:
                pass  # the client gave up
            return
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/test/log":
            tag = urllib.parse.parse_qs(url.query).get("tag", [""])[0]
            with LOCK:
                entries = [e for e in LOG if e["tag"] == tag]
            return self.send_whole(200, entries)
        self.serve(b"")

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        if url.path == "/test/answers":
            tag = urllib.parse.parse_qs(url.query).get("tag", [""])[0]
            script = json.loads(body)
            with LOCK:
                SCRIPTS[tag] = script.get("answers", [])
                if "secret" in script:
                    SECRETS[tag] = script["secret"]
            return self.send_whole(200, {})
        self.serve(body)

    def serve(self, body):
        path = urllib.parse.urlsplit(self.path).path
        service, tag = service_of(self)
        entry = {"method": self.command, "path": self.path, "tag": tag, "service": service,
                 "headers": [[k, v] for k, v in self.headers.items()], "body": body.decode("utf-8", "replace")}
        if service == "polly":
            _, entry["region"], entry["signature"] = polly_check(self, body)
        with LOCK:
            LOG.append(entry)
        a = take_answer(tag)
        self.trickle = a.get("trickle", 0)
        stand_in_server.stall(a.get("stall"))
        if service == "polly" and entry["signature"] != "ok":
            return self.send_whole(403, {"message": "The request signature we calculated does not match."})
        if self.command == "GET":
            kind = "azure" if path == "/cognitiveservices/voices/list" else service
            if kind not in VOICE_LISTS or (kind != "azure" and path != "/v1/voices"):
                return self.send_whole(404, {"error": {"message": "No such path here."}})
            if "status" in a or "json" in a or "body" in a:
                return self.answer(a, b"")
            return self.send_whole(200, VOICE_LISTS[kind])
        paths = {"openai": "/v1/audio/speech", "azure": "/cognitiveservices/v1", "google": "/v1/text:synthesize",
                 "polly": "/v1/speech"}
        if service not in RATES or (service == "elevenlabs" and not path.startswith("/v1/text-to-speech/")) \
                or (service != "elevenlabs" and paths.get(service) != path):
            return self.send_whole(404, {"error": {"message": "No such path here."}})
        pcm = tone(a.get("samples", 4800), RATES[service]) + (b"\x01" if a.get("odd") else b"")
        if service == "google":
            if a.get("googleBad"):
                audio = "UklGR*not base64"
            else:
                audio = base64.b64encode(pcm if a.get("googlePcm") else wav_file(pcm, RATES[service])).decode()
            sound, kind = json.dumps({"audioContent": audio}).encode(), "application/json"
        else:
            sound, kind = pcm, "application/octet-stream"
        self.answer(a, sound, kind)

    def answer(self, a, sound, kind="application/octet-stream"):
        status = a.get("status", 200)
        if "json" in a:
            return self.send_whole(status, a["json"], a.get("contentType", "application/json"))
        if "body" in a:
            return self.send_whole(status, a["body"], a.get("contentType", "text/plain"))
        if a.get("html"):
            page = b"<html><head><title>Server error</title></head><body><h1>Server error</h1><p>"
            tail = b"</p></body></html>"
            page += b"x" * max(0, a["html"] - len(page) - len(tail)) + tail
            return self.send_whole(status, page, a.get("contentType", "text/html"))
        self.send_whole(status, sound, a.get("contentType", kind))


def serve(args):
    server = stand_in_server.Server(("127.0.0.1", args.port), Handler)
    address = {"http": "http://127.0.0.1:%d" % server.server_address[1], "pid": os.getpid()}
    stand_in_server.publish(address, args)
    server.serve_forever()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    stand_in_server.add_control_arguments(parser, 8091, "the address and process id", "stand-in")
    args = parser.parse_args()
    if args.stop:
        return stand_in_server.stop(args.stop)
    if args.daemon and stand_in_server.become_daemon(args, "The voice stand-in didn't start."):
        return
    serve(args)


if __name__ == "__main__":
    main()
