#!/usr/bin/env python3
"""A school server for tests and for trying the program by hand.

A second, independent implementation of the school-server protocol, written
from the protocol's description and not from the program's code, so that a
fault in the client is not shared by the server. Python's standard library
only. It answers the older protocol (JSON posted to /live/<name>) and the web
service (REST under /v1 with a bearer token), over HTTP and over HTTPS with a
certificate made when it starts, enforces rights and section locks itself,
and keeps a log of the requests it received.

By hand:
    python3 tests/school_server/server.py --port 8080
    QV_SERVER=http://127.0.0.1:8080 build/native/app/quorvale
then sign in to school "oakfield" (see school.json for the teachers and
their passwords).

Tests start it in the background (--daemon) and read its addresses from the
--address-file; the /test/ paths let them make schools, read the log and ask
for answers a real server gives only now and then.
"""

import argparse
import base64
import binascii
import hashlib
import hmac
import json
import os
import secrets
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import stand_in_server  # noqa: E402 (found through the path above)

# ---- Values shared with the program: each is kept once here. ----
PASSWORD_SALT = "qv-school-1-"  # PasswordDigest = SHA-1(salt + password + "--")
CHECK_PREFIX = "qv-check--"     # CheckDigest = SHA-1(prefix + text + "--")
DIGEST_SUFFIX = "--"
FIELD_KEY_PREFIX = "qv-field--"  # field key = SHA-256(prefix + school code)
VERSION_PREFIX = "cpp-"
SERVER_SALT = "oakfield-test-server:"  # the stored form of a password digest

# Fields sent base64url-encoded (perhaps enciphered) in each table.
ENCODED = {
    "users": ("fullname", "favourites", "spelling", "email"),
    "students": ("forename", "knownas", "surname", "email"),
    "paragraphs": ("body", "grade", "assesstext"),
    "details": ("name", "address", "telephone", "website", "email", "vsubjects", "banks", "actions",
                "gdprname", "gdprdelname"),
    "usernames": ("fullname",),
}
TABLES = ("users", "forms", "profiles", "students", "subjects", "reports", "images")
# Every member each table's readers name, with what a row holds before it is set.
COLUMNS = {
    "users": {"id": 0, "form_id": 0, "image_id": 0, "login": "", "fullname": "", "access": "", "favourites": "",
              "spelling": "", "subjects": "", "email": "", "students": 0, "censor": 0, "weblogincount": 0, "tokens": 0,
              "weblastlogin": "", "version": "", "created_on": "", "updated_on": ""},
    "forms": {"id": 0, "profile_id": 0, "profile1_id": 0, "profile2_id": 0, "next_id": 0, "year": 0, "image_id": 0,
              "name": "", "matched": ""},
    "profiles": {"id": 0, "name": "", "advanced": 0, "orientation": 0, "sectionlist": ""},
    "students": {"id": 0, "form_id": 0, "profile_id": 0, "year_id": 0, "image_id": 0, "gender": 1, "upn": "",
                 "knownas": "", "forename": "", "surname": "", "dob": "", "email": "", "copies": 0, "edited_id": 0,
                 "updated_on": ""},
    "subjects": {"id": 0, "name": "", "bank": ""},
    "reports": {"id": 0, "layout_id": 0, "name": "", "documents": ""},
    "images": {"id": 0, "imagetype_id": 0, "offsetx": 0, "offsety": 0, "resizex": 0, "resizey": 0, "name": "", "crc": ""},
}
# The upload fields that name a column of another name; a field is stored
# under its column only where the table has that column.
RENAMES = {"profile": "profile_id", "profile1": "profile1_id", "profile2": "profile2_id", "next": "next_id",
           "image": "image_id", "year": "year_id", "form": "form_id", "layout": "layout_id",
           "imagetype": "imagetype_id", "head": "headteacher", "deputy": "deputyhead", "vars": "variables"}
LOGIN_FIELDS = ("username", "password", "check")
ADMIN_ONLY = {"updatedetails", "uploadreport", "deletereport", "uploadform", "deleteform", "uploadsubject",
              "deletesubject", "uploadprofile", "deleteprofile", "uploadimage", "deleteimage", "createuser",
              "deleteuser", "markinactive", "allowbackup"}


def sha1_hex(text):
    return hashlib.sha1(text.encode("utf-8", "surrogatepass")).hexdigest()


def password_digest(password):
    return sha1_hex(PASSWORD_SALT + password + DIGEST_SUFFIX)


def check_digest(text):
    return sha1_hex(CHECK_PREFIX + text + DIGEST_SUFFIX)


def stored_digest(digest):
    return hashlib.sha256((SERVER_SALT + digest).encode()).hexdigest()


def b64url(data):
    if isinstance(data, str):
        data = data.encode("utf-8", "surrogatepass")
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


def unb64(text):
    """Either alphabet, padding optional; None when it isn't base64."""
    text = text.strip().replace("-", "+").replace("_", "/")
    text += "=" * (-len(text) % 4)
    try:
        return base64.b64decode(text, validate=True)
    except (binascii.Error, ValueError):
        return None


def text_checksum(text):
    """CRC-32 of the text's characters as Latin-1 bytes; '?' for the rest."""
    if not text:
        return "0"
    raw = text.encode("utf-8", "surrogatepass") if isinstance(text, str) else text
    latin = bytearray()
    i = 0
    while i < len(raw):
        c = raw[i]
        n = 1 if c < 0x80 else 2 if 0xC2 <= c < 0xE0 else 3 if 0xE0 <= c < 0xF0 else 4 if 0xF0 <= c < 0xF5 else 0
        chunk = raw[i:i + n] if n else b""
        try:
            cp = ord(chunk.decode("utf-8")) if n else -1
        except UnicodeDecodeError:
            cp = -1
        if cp < 0:
            latin.append(ord("?"))
            i += 1
            continue
        latin.append(cp if cp <= 0xFF else ord("?"))
        i += n
    return str(binascii.crc32(bytes(latin)) & 0xFFFFFFFF)


def field_key(code):
    return hashlib.sha256((FIELD_KEY_PREFIX + code.strip().lower()).encode()).digest()


def encipher(code, text):
    key = field_key(code)
    nonce = secrets.token_bytes(12)
    plain = text.encode("utf-8")
    out = bytearray()
    for i in range(0, len(plain), 32):
        block = hmac.new(key, nonce + (i // 32).to_bytes(4, "big"), hashlib.sha256).digest()
        out += bytes(a ^ b for a, b in zip(plain[i:i + 32], block))
    tag = hmac.new(key, b"tag" + nonce + bytes(out), hashlib.sha256).digest()[:16]
    return "~" + b64url(nonce + bytes(out) + tag)


def now_stamp():
    return time.strftime("%Y-%m-%d %H:%M:%S")


def stamp_after(previous):
    """Strictly later than the previous stamp, so a cached table is never stale."""
    now = time.time()
    try:
        last = time.mktime(time.strptime(previous[:19], "%Y-%m-%d %H:%M:%S"))
    except (TypeError, ValueError):
        last = 0
    return time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(max(now, last + 1)))


def as_int(value, fallback=0):
    text = str(value).strip() if value is not None else ""
    digits = ""
    for k, c in enumerate(text):
        if c.isdigit() or (k == 0 and c in "+-"):
            digits += c
        else:
            break
    try:
        return int(digits)
    except ValueError:
        return fallback


def bank_key(name):
    key = name.lower().replace("[c]", "")
    key = key.split("[")[0]
    return key.replace(" ", "").replace(",", "")


def access_allows(access, current, own_class, class_name):
    part = access.split("|")[0] if current else (access.split("|", 1)[1] if "|" in access else "*")
    pieces = part.split(",")
    if current and own_class.strip():
        pieces.insert(0, own_class)
    for piece in pieces:
        if piece.strip() == "*":
            return True
        if piece.strip().lower().lstrip("*") == class_name.strip().lower() and class_name.strip():
            return True
    return False


class Refusal(Exception):
    pass


class School:
    def __init__(self, data):
        self.code = data["code"].strip().lower()
        self.web = bool(data.get("web"))
        self.encipher = bool(data.get("encipher"))
        self.details = dict(data.get("details", {}))
        self.tables = {t: [dict(r) for r in data.get(t, [])] for t in TABLES}
        self.documents = [dict(r) for r in data.get("documents", [])]
        self.paragraphs = [dict(r) for r in data.get("paragraphs", [])]
        self.stamps = {t: now_stamp() for t in TABLES}
        for user in self.tables["users"]:
            user["digest"] = stored_digest(password_digest(user.pop("password", "")))
            user.setdefault("created_on", now_stamp())
            user.setdefault("updated_on", user["created_on"])
        for p in self.paragraphs:
            p.setdefault("checksum", text_checksum(p.get("body", "")))
            p.setdefault("updated_on", now_stamp())
        for r in self.tables["reports"]:
            r["documents"] = now_stamp()
        self.send_again = 0  # saves still to be answered "send again"
        self.fail = {}       # request name -> [message], refused every time
        self.garble = {}     # request name -> a broken answer (see GARBLED)
        self.slow = {}       # request name -> ms between the bytes of its answer
        # The school's AI on the web service: "ai_banned", the four balances,
        # "allowed_tiers" and "costs" in school.json (or all of them as "ai_credits").
        self.credits = data.get("ai_credits", {"ai_banned": False, "balances": {"included": 0},
                                               "allowed_tiers": ["standard"], "costs": {"standard": 1}})
        for key in ("ai_banned", "balances", "allowed_tiers", "costs"):
            if key in data:
                self.credits[key] = data[key]
        self.generate = {"text": "Written by the school's AI.", "input_tokens": 10, "output_tokens": 5}
        self.generate_refusal = ""  # refuses every "aigenerate" when set
        self.tokens = 0             # as counted by "updatetokens"
        self.refuse = []     # one request refused once: {name, nth, message, seen}

    # -- output --
    def encode(self, table, row):
        out = dict(COLUMNS.get(table, {}))
        for key, value in row.items():
            if key == "digest" or key == "graphic" and table == "images":
                continue
            if key in ENCODED.get(table, ()) and isinstance(value, str):
                value = encipher(self.code, value) if self.encipher and value else b64url(value)
            out[key] = value
        return out

    def bump(self, table):
        self.stamps[table] = stamp_after(self.stamps[table])

    def bump_report(self, report_id):
        for r in self.tables["reports"]:
            if r["id"] == report_id:
                r["documents"] = stamp_after(r["documents"])

    def live(self, table):
        return [r for r in self.tables[table] if not r.get("deleted_id")]

    def find(self, table, row_id):
        for r in self.tables[table]:
            if r["id"] == row_id and not r.get("deleted_id"):
                return r
        return None

    def next_id(self, rows):
        return max([r["id"] for r in rows] + [0]) + 1

    # -- who asks --
    def user_by_login(self, login):
        for u in self.live("users"):
            if u["login"].lower() == login.lower():
                return u
        return None

    def authenticate(self, login, digest):
        user = self.user_by_login(login)
        if not user or not hmac.compare_digest(user["digest"], stored_digest(digest)):
            return None
        return user

    def is_admin(self, user):
        return user["login"].lower() == self.code

    def is_head(self, user):
        return self.is_admin(user) or str(user["id"]) in (self.details.get("headteacher"), self.details.get("deputyhead"))

    def flag(self, key):
        """A school variable set to anything but "" or "0"."""
        for line in self.details.get("variables", "").replace("\r", "\n").split("\n"):
            name, _, value = line.partition("=")
            if name.strip().lower() == key:
                return value.strip() not in ("", "0")
        return False

    def may_open(self, user, form_id, report_id):
        if self.is_head(user):
            return True
        form = self.find("forms", form_id)
        own = self.find("forms", user.get("form_id", 0))
        current = report_id == self.details.get("report")
        return access_allows(user.get("access", ""), current, own["name"] if own else "",
                             form["name"].lstrip("!") if form else "")

    def may_write_section(self, user, student, subject_id):
        """The section locks: outside their own class, teachers change only their subjects."""
        if self.is_head(user) or student.get("form_id") == user.get("form_id", 0) != 0:
            return True
        taught = {bank_key(s) for s in user.get("subjects", "").split(",") if s.strip()}
        if not taught:
            return True
        subject = self.find("subjects", subject_id)
        return subject is not None and bank_key(subject["name"]) in taught


def ok(**members):
    reply = {"status": "ok"}
    reply.update(members)
    return reply


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.schools = {}
        self.log = []
        self.tokens = {}  # bearer token -> (school code, user id)
        self.issued = {}  # every token ever given -> school code, for the log
        self.crash_answers = {}  # text a crash report holds -> the status to answer (0: none)
        self.crash_slow = {}     # text a crash report holds -> ms between the bytes of its answer

    def school(self, code):
        return self.schools.get((code or "").strip().lower())


STATE = State()


# ---- The older protocol ----

def handle_live(name, body, web_user=None, school=None):
    """One request; returns the reply object. Raises Refusal for a refusal."""
    if name == "getusernames":
        code = body.get("licence", "")
        if body.get("check") != check_digest(code) or not body.get("version", "").startswith(VERSION_PREFIX):
            raise Refusal("The program's request couldn't be checked: update the program.")
        school = STATE.school(code)
        if not school:
            raise Refusal("That licence code isn't known.")
        if school.web:
            return ok(results=[], moved="web")
        rows = [school.encode("usernames", {"id": u["id"], "login": u["login"], "fullname": u.get("fullname", "")})
                for u in school.live("users")]
        return ok(results=rows)

    if web_user is None:
        login = body.get("username", "")
        if body.get("check") != check_digest(login.lower()):
            raise Refusal("The program's request couldn't be checked: update the program.")
        school = STATE.school(body.get("licence")) if name == "validate" else None
        if name != "validate":
            # Requests after the sign-in name no school: the login finds it.
            for s in STATE.schools.values():
                if s.authenticate(login, body.get("password", "")):
                    school = s
                    break
        user = school.authenticate(login, body.get("password", "")) if school else None
        if not user:
            raise Refusal("The user name or password isn't right.")
    else:
        user = web_user

    if name in school.fail:
        raise Refusal(*school.fail[name])
    for once in school.refuse:
        if once["name"] == name:
            once["seen"] += 1
            if once["seen"] == once["nth"]:
                raise Refusal(once["message"])
    if name in ADMIN_ONLY and not school.is_admin(user):
        raise Refusal("Only the school's administrator can do that.")

    if name == "validate":
        # Only a real sign-in counts, with the release it was made from.
        user["weblogincount"] = as_int(user.get("weblogincount")) + 1
        user["weblastlogin"] = now_stamp()
        user["version"] = body.get("version", "")
        d = school.details
        return ok(id=user["id"], **{k: school.encode("details", {k: d.get(k, "")})[k]
                                    for k in ("gdprdate", "gdprname", "gdprdelete", "gdprdelname", "gdprbackup")})
    if name == "getdetails":
        reply = ok(**school.encode("details", school.details))
        reply.update(school.stamps)
        return reply
    if name.startswith("get") and name[3:] in TABLES:
        table = name[3:]
        return ok(**{table: [school.encode(table, r) for r in school.tables[table]]})
    if name == "getdocuments":
        report = as_int(body.get("report"))
        return ok(documents=[d for d in school.documents if d["report_id"] == report])
    if name == "getparagraphs":
        report = as_int(body.get("report"))
        return ok(paragraphs=[school.encode("paragraphs", p) for p in school.paragraphs if p["report_id"] == report])
    if name == "downloaddocument":
        return download_document(school, user, body)
    if name == "saveparagraph":
        return save_paragraph(school, user, body)
    if name == "uploadstudent":
        return upload_student(school, user, body)
    if name == "deletestudent":
        if not (school.is_head(user) or as_int(user.get("students")) & 4):
            raise Refusal("You can't delete pupils: ask the administrator.")
        return delete_row(school, "students", body)
    if name == "createuser":
        return create_user(school, body)
    if name == "updateuser":
        return update_user(school, user, body)
    if name == "deleteuser":
        target = school.user_by_login(body.get("old", ""))
        if target is not None and school.is_admin(target):
            raise Refusal("The school's administrator can't be deleted.")
        if target is user:
            raise Refusal("You can't delete your own account.")
        return delete_row(school, "users", body)
    if name == "updatedocument":
        return update_document(school, user, body)
    if name == "uploadimage":
        if body.get("crc") != text_checksum(body.get("graphic", "")):
            raise Refusal("The picture didn't arrive whole.")
        return upload_row(school, "images", body)
    if name == "downloadimage":
        image = school.find("images", as_int(body.get("image")))
        if not image:
            raise Refusal("That picture isn't on the school server.")
        return ok(graphic=image.get("graphic", ""))
    if name == "markinactive":
        # "form" "0": every pupil leaves the class lists; their reports stay.
        if body.get("form", "0").strip() != "0":
            raise Refusal("Only every class at once can be marked inactive.")
        for student in school.tables["students"]:
            student["form_id"] = 0
        school.bump("students")
        return ok()
    if name in ("uploadsubject", "uploadform", "uploadreport", "uploadprofile"):
        return upload_row(school, name[6:] + "s", body)
    if name == "deletereport" and as_int(body.get("old")) == as_int(school.details.get("report")):
        raise Refusal("That is the current report set: choose another one first.")
    if name == "deleteform" and any(s.get("form_id") == as_int(body.get("old")) for s in school.live("students")):
        raise Refusal("That class still has pupils.")
    if name == "deletesubject":
        used = [p["name"].lstrip("!") for p in school.live("profiles")
                if as_int(body.get("old")) in layout_subjects(p)]
        if used:
            raise Refusal("That subject is used in " + ", ".join(used) + ".")
    if name in ("deletesubject", "deleteform", "deletereport", "deleteprofile", "deleteuser", "deleteimage"):
        return delete_row(school, name[6:] + "s", body)
    if name == "updatedetails":
        for key, value in body.items():
            if key not in LOGIN_FIELDS:
                if key in ENCODED["details"]:
                    value = decoded(value)
                elif key in ("report", "image"):
                    value = as_int(value)  # numbers, as the school's record holds them
                school.details[column("details", key)] = value
        return ok()
    if name == "allowbackup":
        backup = school.details.get("gdprbackup", "")
        try:
            age = time.time() - time.mktime(time.strptime(backup[:19], "%Y-%m-%d %H:%M:%S"))
        except ValueError:
            age = float("inf")
        # The server keeps the time it allows one, whatever the program
        # tells it afterwards.
        allow = age > 90 * 86400
        if allow:
            school.details["gdprbackup"] = now_stamp()
        return ok(allow=1 if allow else 0)
    if name == "updatetokens":
        school.tokens += as_int(body.get("increment"))
        user["tokens"] = as_int(user.get("tokens")) + as_int(body.get("increment"))
        return ok()
    raise Refusal("Unknown request: " + name)


def layout_subjects(profile):
    """The subjects of a layout's Report and Grid parts, read from its section list."""
    text = profile.get("sectionlist", "")
    advanced = as_int(profile.get("advanced")) != 0
    if not advanced:
        text = text[1:]  # the box style digit
    found = set()
    for entry in text.split(":"):
        fields = entry.lstrip("*").split(",")
        if advanced and fields[0] in ("6", "12") and len(fields) > 2:
            found.add(as_int(fields[2]))
        elif not advanced and fields[0] in ("S", "G") and len(fields) > 1:
            found.add(as_int(fields[1]))
    return found


def column(table, key):
    """The column an upload field is stored in."""
    renamed = RENAMES.get(key)
    columns = COLUMNS.get(table, {})
    if renamed and (renamed in columns or (table == "details" and renamed in ("headteacher", "deputyhead", "variables"))):
        return renamed
    return key


def decoded(value):
    raw = unb64(value or "")
    if raw is None:
        raise Refusal("A text field didn't arrive whole.")
    return raw.decode("utf-8", "replace")


def current_report_only(school, report_id):
    if report_id != school.details.get("report"):
        raise Refusal("Past report sets are read-only.")


def download_document(school, user, body):
    student_id, report_id = as_int(body.get("student")), as_int(body.get("report"))
    student = school.find("students", student_id)
    if not student or not school.find("reports", report_id):
        raise Refusal("That pupil or report set isn't on the school server.")
    if not school.may_open(user, student.get("form_id", 0), report_id):
        raise Refusal("You can't open that pupil's class.")
    for d in school.documents:
        if d["student_id"] == student_id and d["report_id"] == report_id:
            return ok(document=[d])
    doc = {"id": max([d["id"] for d in school.documents] + [0]) + 1, "student_id": student_id,
           "form_id": as_int(body.get("form")), "report_id": report_id, "profile_id": as_int(body.get("profile")),
           "year": as_int(body.get("year")), "attended": 0, "late": 0, "unauthorised": 0, "total": 0}
    school.documents.append(doc)
    school.bump_report(report_id)
    return ok(document=[doc])


def save_paragraph(school, user, body):
    report_id, student_id = as_int(body.get("report")), as_int(body.get("student"))
    subject_id = as_int(body.get("subject"))
    # The administrator brings old sets' texts in (the GDPR import);
    # teachers write only the current set.
    if not school.is_admin(user):
        current_report_only(school, report_id)
    elif not school.find("reports", report_id):
        raise Refusal("That report set isn't on the school server.")
    student = school.find("students", student_id)
    if not student:
        raise Refusal("That pupil isn't on the school server.")
    if not school.may_open(user, student.get("form_id", 0), report_id):
        raise Refusal("You can't open that pupil's class.")
    if not school.may_write_section(user, student, subject_id):
        raise Refusal("Only the teachers of this subject can change this section.")
    existing = None
    for p in school.paragraphs:
        if (p["report_id"], p["student_id"], p["subject_id"]) == (report_id, student_id, subject_id):
            existing = p
    if existing and existing["checksum"] != body.get("oldcheck"):
        # Somebody else saved it since: keep theirs and show it.
        return ok(id=existing["id"], body=school.encode("paragraphs", {"body": existing["body"]})["body"],
                  checksum=existing["checksum"], olduser=existing["user_id"], lencheck=0)
    text = decoded(body.get("body", ""))
    if school.send_again > 0 or text_checksum(text) != body.get("newcheck"):
        school.send_again = max(0, school.send_again - 1)
        return ok(id=existing["id"] if existing else 0, body="", lencheck=-1,
                  checksum=existing["checksum"] if existing else "0", olduser=0)
    if not existing:
        existing = {"id": max([p["id"] for p in school.paragraphs] + [0]) + 1, "report_id": report_id,
                    "student_id": student_id, "subject_id": subject_id}
        school.paragraphs.append(existing)
    existing.update({"document_id": as_int(body.get("document")), "user_id": user["id"],
                     "state_id": as_int(body.get("state")), "assessment_id": as_int(body.get("assessment")),
                     "body": text, "grade": decoded(body.get("grade", "")),
                     "assesstext": decoded(body.get("assesstext", "")), "words": as_int(body.get("words")),
                     "scaler": body.get("scaler", "0"), "checksum": body.get("newcheck"), "updated_on": now_stamp()})
    return ok(id=existing["id"], body=body.get("body", ""), checksum=existing["checksum"], olduser=user["id"],
              lencheck=0)


def upload_student(school, user, body):
    old = as_int(body.get("old"))
    rights = user.get("students", 0)
    kind_ok = (rights & 2 or school.flag("studentedit")) if old else (rights & 1 or school.flag("studentadd"))
    if not (school.is_head(user) or kind_ok):
        raise Refusal("You can't change the pupils list.")
    row = school.find("students", old) if old else None
    if old and not row:
        raise Refusal("That pupil isn't on the school server.")
    if not row:
        row = {"id": school.next_id(school.tables["students"])}
        school.tables["students"].append(row)
    row.update({"edited_id": user["id"], "updated_on": now_stamp(),
                "upn": body.get("upn", ""), "forename": decoded(body.get("proper")),
                "knownas": decoded(body.get("forename")), "surname": decoded(body.get("surname")),
                "dob": "" if body.get("dob") == "NULL" else body.get("dob", ""), "gender": as_int(body.get("gender")),
                "form_id": as_int(body.get("form")), "profile_id": as_int(body.get("profile")),
                "year_id": as_int(body.get("year")), "image_id": as_int(body.get("image")),
                "email": decoded(body.get("email")), "copies": as_int(body.get("copies"))})
    school.bump("students")
    return ok(id=row["id"])


# The teacher fields of "createuser" and "updateuser" besides the logins.
USER_TEXTS = ("favourites", "spelling", "fullname", "email")
USER_NUMBERS = {"form": "form_id", "image": "image_id", "censor": "censor", "students": "students"}


def set_user_fields(target, body):
    for key in USER_TEXTS:
        if key in body:
            target[key] = decoded(body[key])
    for key in ("access", "subjects"):
        if key in body:
            target[key] = body[key]
    for key, column_name in USER_NUMBERS.items():
        if key in body:
            target[column_name] = as_int(body[key])
    if "pass" in body:
        target["digest"] = stored_digest(body["pass"])
    target["updated_on"] = now_stamp()


def create_user(school, body):
    login = body.get("new", "").strip().lower()
    if not login:
        raise Refusal("A new teacher needs a username.")
    if school.user_by_login(login) or any(s.user_by_login(login) for s in STATE.schools.values()):
        raise Refusal("That username is taken: choose another.")
    if not body.get("pass"):
        raise Refusal("A new teacher needs a password.")
    row = {"id": school.next_id(school.tables["users"]), "login": login, "created_on": now_stamp()}
    set_user_fields(row, body)
    school.tables["users"].append(row)
    school.bump("users")
    return ok(id=row["id"])


def update_user(school, user, body):
    target = user
    if body.get("new"):
        target = school.user_by_login(body["new"])
        if target is not user and not school.is_admin(user):
            raise Refusal("Only the school's administrator can do that.")
        if not target:
            raise Refusal("That teacher isn't on the school server.")
    # A teacher's own rights and class are the administrator's to give.
    if not school.is_admin(user) and any(k in body for k in ("access", "subjects", "students", "censor", "form")):
        raise Refusal("Only the school's administrator can do that.")
    if "user" in body:
        renamed = body["user"].strip().lower()
        if renamed != target["login"].lower():
            if school.is_admin(target):
                raise Refusal("The administrator's username is the licence name: it can't be changed.")
            if not renamed or any(s.user_by_login(renamed) for s in STATE.schools.values()):
                raise Refusal("That username is taken: choose another.")
            target["login"] = renamed
    set_user_fields(target, body)
    school.bump("users")
    return ok()


def update_document(school, user, body):
    """A teacher changes only the current set's documents of pupils in classes they may open."""
    doc_id = as_int(body.get("doc"))
    for d in school.documents:
        if d["id"] == doc_id:
            if not school.is_admin(user):
                current_report_only(school, d["report_id"])
                student = school.find("students", d["student_id"])
                form = student.get("form_id", 0) if student else d["form_id"]
                if not school.may_open(user, form, d["report_id"]):
                    raise Refusal("You can't open that pupil's class.")
            for key, field in (("profile", "profile_id"), ("student", "student_id"), ("form", "form_id"),
                               ("state", "state_id"), ("attended", "attended"), ("late", "late"),
                               ("unauthorised", "unauthorised"), ("total", "total")):
                if key in body:
                    d[field] = as_int(body[key])
            school.bump_report(d["report_id"])
            return ok()
    raise Refusal("That report isn't on the school server.")


def upload_row(school, table, body):
    old = as_int(body.get("old"))
    row = school.find(table, old) if old else None
    if old and not row:
        raise Refusal("That isn't on the school server.")
    if not row:
        row = {"id": school.next_id(school.tables[table])}
        if table == "reports":
            row["documents"] = now_stamp()  # a new set's change stamp
        school.tables[table].append(row)
    for key, value in body.items():
        if key not in LOGIN_FIELDS + ("old",):
            name = column(table, key)
            row[name] = as_int(value) if isinstance(COLUMNS[table].get(name), int) else value
    school.bump(table)
    return ok(id=row["id"])


def delete_row(school, table, body):
    old = body.get("old", "")
    for row in school.live(table):
        if str(row["id"]) == old or (table == "users" and row["login"].lower() == old.lower()):
            row["deleted_id"] = str(row["id"])
            school.bump(table)
            return ok()
    raise Refusal("That isn't on the school server.")


# ---- The web service ----

def handle_web(method, path, body, token):
    parts = [p for p in path.split("/") if p]
    if method == "POST" and parts == ["sessions"]:
        school = STATE.school(body.get("school"))
        user = school.authenticate(body.get("login", ""), password_digest(body.get("password", ""))) if school else None
        if not user:
            return 401, {"message": "The user name or password isn't right."}
        token = secrets.token_hex(16)
        STATE.tokens[token] = (school.code, user["id"])
        STATE.issued[token] = school.code
        return 200, {"token": token, "user_id": user["id"], "gdprdate": school.details.get("gdprdate", "")}
    if method == "GET" and len(parts) == 3 and parts[0] == "schools" and parts[2] == "users":
        school = STATE.school(urllib.parse.unquote(parts[1]))
        if not school or not school.web:
            return 200, []
        return 200, [school.encode("usernames", {"id": u["id"], "login": u["login"], "fullname": u.get("fullname", "")})
                     for u in school.live("users")]
    held = STATE.tokens.get(token or "")
    if not held:
        return 401, {"message": "Sign in again."}
    school = STATE.school(held[0])
    user = school.find("users", held[1])
    if method == "DELETE" and parts == ["sessions", "current"]:
        del STATE.tokens[token]
        return 200, ok()
    if method == "GET" and parts == ["ai", "credits"]:
        return 200, school.credits
    if method == "POST" and parts == ["ai", "generate"]:
        try:
            return 200, generate(school, body)
        except Refusal as refusal:
            return 200, {"status": "error", "message": refusal.args[0]}
    if method == "POST" and parts == ["ai", "usage"]:
        tokens = body.get("tokens")
        if not isinstance(tokens, int) or isinstance(tokens, bool):
            return 200, {"status": "error", "message": "The tokens weren't a number."}
        school.tokens += tokens
        return 200, ok()
    if method == "GET" and parts == ["report-sets"]:
        return 200, [school.encode("reports", r) for r in school.tables["reports"]]
    if method == "POST" and len(parts) == 2 and parts[0] == "legacy":
        try:
            return 200, handle_live(parts[1], body, web_user=user, school=school)
        except Refusal as refusal:
            return 200, {"status": "error", "message": refusal.args[0]}
    return 404, {"message": "Not found."}


WEB_AI_NAMES = {"/ai/credits": "aicredits", "/ai/generate": "aigenerate", "/ai/usage": "updatetokens"}
BALANCES = ("included", "purchased", "gifted", "personal")


def generate(school, body):
    """A writing request through the school's credits: the answer set by the
    test (/test/control "ai_generate"), charged per comment for its tier and
    taken off the balances in order."""
    credits = school.credits
    if str(credits.get("ai_banned", False)).lower() == "true":
        raise Refusal("The school has turned AI off.")
    if school.generate_refusal:
        raise Refusal(school.generate_refusal)
    if list(body.keys()) != ["tier", "system", "prompt", "kind", "comments"]:
        raise Refusal("The request's members aren't the ones expected.")
    tier, comments = body.get("tier"), body.get("comments")
    if tier not in credits.get("allowed_tiers", []):
        raise Refusal("The school doesn't allow that tier.")
    if not isinstance(comments, int) or isinstance(comments, bool) or comments < 1:
        raise Refusal("The number of comments isn't right.")
    charged = school.generate.get("charged", as_int(str(credits.get("costs", {}).get(tier, 1))) * comments)
    balances = credits.setdefault("balances", {})
    held = {k: balances.get(k, 0) if isinstance(balances.get(k, 0), int) else 0 for k in BALANCES}
    if sum(held.values()) < charged:
        raise Refusal("The school has run out of AI credits.")
    left = charged
    for k in BALANCES:
        taken = min(left, held[k])
        held[k] -= taken
        left -= taken
    balances.update(held)
    return ok(text=school.generate.get("text", ""),
              usage={"input_tokens": school.generate.get("input_tokens", 0),
                     "output_tokens": school.generate.get("output_tokens", 0)},
              credits={"charged": charged, "balances": dict(held)})


# ---- Test controls ----

def handle_test(method, path, query, body):
    if path == "/test/school" and method == "POST":
        school = School(body)
        STATE.schools[school.code] = school
        return 200, ok()
    if path == "/test/log":
        code = query.get("school", [""])[0].lower()
        return 200, [e for e in STATE.log if not code or e["school"] == code]
    if path == "/test/state":
        school = STATE.school(query.get("school", [""])[0])
        if not school:
            return 404, {"message": "No such school."}
        state = {t: [{k: v for k, v in r.items() if k != "digest"} for r in school.tables[t]] for t in TABLES}
        state.update({"paragraphs": school.paragraphs, "documents": school.documents, "stamps": school.stamps,
                      "details": school.details, "ai_credits": school.credits, "ai_tokens": school.tokens,
                      # Each teacher's favourites and own words as stored, by login.
                      "teachers": {u["login"]: {"favourites": u.get("favourites", ""), "spelling": u.get("spelling", "")}
                                   for u in school.tables["users"]}})
        return 200, state
    if path == "/test/crash-reports" and method == "POST":
        # Crash reports holding the text are logged under it and answered
        # with the status (0: the connection closed with no answer at all).
        STATE.crash_answers[str(body.get("match", ""))] = int(body.get("status", 200))
        STATE.crash_slow[str(body.get("match", ""))] = int(body.get("slow", 0))
        return 200, ok()
    if path == "/test/control" and method == "POST":
        school = STATE.school(body.get("school"))
        if not school:
            return 404, {"message": "No such school."}
        school.send_again = int(body.get("send_again", school.send_again))
        if "fail" in body:
            school.fail = {k: [v] for k, v in body["fail"].items()}
        if "garble" in body:
            school.garble = {k: v for k, v in body["garble"].items() if v in GARBLED}
        if "slow" in body:
            school.slow = {k: int(v) for k, v in body["slow"].items()}
        if "refuse_once" in body:
            # The nth request of that name from now on is refused, once.
            school.refuse = [{"name": r["name"], "nth": int(r.get("nth", 1)), "seen": 0,
                              "message": r.get("message", "Refused, as asked.")} for r in body["refuse_once"]]
        if "ai_generate" in body:
            school.generate = dict(body["ai_generate"])
        if "ai_generate_refusal" in body:
            school.generate_refusal = str(body["ai_generate_refusal"])
        if body.get("expire_tokens"):
            for token in [t for t, held in STATE.tokens.items() if held[0] == school.code]:
                del STATE.tokens[token]
        return 200, ok()
    return 404, {"message": "Not found."}


# Answers no school server should give, for the requests a test names:
# bytes that aren't JSON, a body cut off, nothing, a web server's error page,
# and a redirect elsewhere.
GARBLED = {
    "garbage": (200, "application/json", b"\x89PNG\r\n\x1a\n{{{ not json"),
    "cut": (200, "application/json", None),
    "empty": (200, "application/json", b""),
    "html": (502, "text/html", b"<html><head><title>502 Bad Gateway</title></head><body><h1>Bad Gateway</h1></body></html>"),
    "redirect": (302, "text/html", b"<a href=\"http://127.0.0.1:1/moved\">Moved</a>"),
}


def answer_garbled(handler, kind):
    status, content_type, data = GARBLED[kind]
    handler.send_response(status)
    handler.send_header("Content-Type", content_type)
    if status == 302:
        handler.send_header("Location", "http://127.0.0.1:1/moved")
    if data is None:
        # Promises a body, sends a little of it and hangs up.
        handler.send_header("Content-Length", "100000")
        handler.end_headers()
        handler.wfile.write(b"{\"status\":")
        handler.wfile.flush()
        handler.close_connection = True
        handler.connection.shutdown(socket.SHUT_RDWR)
        return
    handler.send_header("Content-Length", str(len(data)))
    handler.end_headers()
    handler.wfile.write(data)


def test_bytes(handler, query):
    """/test/bytes?n=N: N bytes; /test/slow?ms=M&chunks=K: K chunks M ms apart."""
    if handler.path.startswith("/test/bytes"):
        n = int(query.get("n", ["0"])[0])
        handler.send_response(200)
        handler.send_header("Content-Length", str(n))
        handler.end_headers()
        chunk = b"x" * 65536
        while n > 0:
            handler.wfile.write(chunk[:min(n, len(chunk))])
            n -= min(n, len(chunk))
        return
    delay = int(query.get("ms", ["1000"])[0])
    chunks = int(query.get("chunks", ["1"])[0])
    handler.send_response(200)
    handler.send_header("Content-Length", str(chunks))
    handler.end_headers()
    stand_in_server.trickle(handler.wfile, b"." * chunks, delay, pause_first=True)


class RepeatedMember(ValueError):
    pass


def unique_members(pairs):
    seen = {}
    for key, value in pairs:
        if key in seen:
            raise RepeatedMember(key)
        seen[key] = value
    return seen


class Handler(stand_in_server.QuietHandler):
    def answer(self, status, value):
        data = json.dumps(value, ensure_ascii=False).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def answer_slowly(self, value, ms):
        """The answer one byte at a time, ms apart: never quiet for long, never done."""
        data = json.dumps(value, ensure_ascii=False).encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            stand_in_server.trickle(self.wfile, data, ms, pause_first=True)
        except OSError:
            pass  # the client gave up

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def dispatch(self, method):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        raw = self.read_body()
        if url.path.startswith("/test/status"):
            code = int(query.get("code", ["500"])[0])
            data = b'{"message":"As asked."}'
            self.send_response(code)
            if 300 <= code < 400:
                self.send_header("Location", "http://127.0.0.1:1/elsewhere")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            return
        if url.path.startswith("/test/bytes") or url.path.startswith("/test/slow"):
            return test_bytes(self, query)
        if url.path.startswith("/test/cut"):
            return answer_garbled(self, "cut")
        repeated = None
        try:
            try:
                body = json.loads(raw.decode("utf-8"), object_pairs_hook=unique_members) if raw else {}
            except RepeatedMember as member:
                repeated = member.args[0]
                body = json.loads(raw.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            return self.answer(400, {"message": "The request wasn't JSON."})
        if not isinstance(body, (dict, list)):
            body = {}
        slow = None
        with STATE.lock:
            if url.path.startswith("/test/"):
                return self.answer(*handle_test(method, url.path, query, body))
            entry = {"time": time.time(), "method": method, "path": url.path, "school": "",
                     "name": url.path.rsplit("/", 1)[-1], "body": body,
                     "authorization": self.headers.get("Authorization", ""),
                     "content_type": self.headers.get("Content-Type", ""), "length": len(raw),
                     "raw": raw.decode("utf-8", "replace")}
            STATE.log.append(entry)
            if url.path.startswith("/live/") and method == "POST":
                name = url.path[len("/live/"):]
                body = body if isinstance(body, dict) else {}
                entry["school"] = (body.get("licence") or self.school_of_login(body.get("username", ""))).lower()
                garbling = STATE.school(entry["school"])
                if garbling and name in garbling.garble:
                    return answer_garbled(self, garbling.garble[name])
                if repeated is not None:
                    # Escaping gone wrong shows as a refusal, never as another record changed.
                    return self.answer(200, {"status": "error", "message": "The request names \"%s\" twice." % repeated})
                try:
                    reply = handle_live(name, body if isinstance(body, dict) else {})
                except Refusal as refusal:
                    return self.answer(200, {"status": "error", "message": refusal.args[0]})
                school = STATE.school(entry["school"])
                slow = school.slow.get(name) if school else None
                if not slow:
                    return self.answer(200, reply)
            if url.path == "/v1/crash-reports" and method == "POST":
                # The members in the order Python's json module read them.
                entry["keys"] = list(body.keys()) if isinstance(body, dict) else []
                status = 200
                for match, answer in STATE.crash_answers.items():
                    if match and match in entry["raw"]:
                        entry["school"], status = match.lower(), answer
                        slow = STATE.crash_slow.get(match) or None
                if slow:
                    # Answered a byte at a time, outside the lock, below.
                    reply = {"message": "Thank you."}
                elif status == 0:
                    self.close_connection = True
                    self.connection.shutdown(socket.SHUT_RDWR)
                    return
                else:
                    return self.answer(status, {"message": "Thank you."} if status < 300 else {"message": "As asked."})
            if url.path.startswith("/v1/") and not slow:
                auth = self.headers.get("Authorization", "")
                token = auth[7:] if auth.startswith("Bearer ") else ""
                parts = url.path.split("/")
                if token in STATE.issued:
                    entry["school"] = STATE.issued[token]
                elif len(parts) > 3 and parts[2] == "schools":
                    entry["school"] = urllib.parse.unquote(parts[3]).lower()
                else:
                    entry["school"] = str(body.get("school", "") if isinstance(body, dict) else "").lower()
                # The AI requests are logged under their names on the older protocol.
                entry["name"] = WEB_AI_NAMES.get(url.path[3:], entry["name"])
                return self.answer(*handle_web(method, url.path[3:], body if isinstance(body, dict) else {}, token))
        if slow:
            # Outside the lock: the other tests' requests go on meanwhile.
            return self.answer_slowly(reply, slow)
        return self.answer(404, {"message": "Not found."})

    @staticmethod
    def school_of_login(login):
        for school in STATE.schools.values():
            if school.user_by_login(login):
                return school.code
        return ""

    def do_GET(self):
        self.dispatch("GET")

    def do_POST(self):
        self.dispatch("POST")

    def do_DELETE(self):
        self.dispatch("DELETE")


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1, made now: nothing trusts it."""
    key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return key, cert


def serve(args):
    with open(args.school, encoding="utf-8") as f:
        school = School(json.load(f))
    STATE.schools[school.code] = school
    http_server = stand_in_server.Server(("127.0.0.1", args.port), Handler)
    addresses = {"http": "http://127.0.0.1:%d" % http_server.server_address[1], "pid": os.getpid()}
    servers = [http_server]
    if args.https_port is not None:
        folder = tempfile.mkdtemp(prefix="qv-school-server-")
        key, cert = make_certificate(folder)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        https_server = stand_in_server.Server(("127.0.0.1", args.https_port), Handler)
        https_server.socket = context.wrap_socket(https_server.socket, server_side=True)
        addresses["https"] = "https://127.0.0.1:%d" % https_server.server_address[1]
        servers.append(https_server)
    for s in servers[1:]:
        threading.Thread(target=s.serve_forever, daemon=True).start()
    stand_in_server.publish(addresses, args)
    http_server.serve_forever()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--school", default=os.path.join(here, "school.json"), help="the made-up school to serve")
    stand_in_server.add_control_arguments(parser, 8080, "the addresses and process id", "server")
    parser.add_argument("--https-port", type=int, help="also serve HTTPS on this port (0: any)")
    args = parser.parse_args()

    if args.stop:
        return stand_in_server.stop(args.stop)
    if args.daemon and stand_in_server.become_daemon(args, "The school server didn't start."):
        return
    serve(args)


if __name__ == "__main__":
    main()
