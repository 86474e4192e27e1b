#!/usr/bin/env python3
"""Another teacher saves one section straight to the school server, as their
own copy of the program would, with nothing of ours but the protocol: the
pupil's report document first (made when there is none), then the section
with the checksum of the version it replaces.

    another_teacher.py BASE LOGIN PASSWORD STUDENT SUBJECT STATE TEXT

STATE is the protocol's (1 not started, 2 started, 3 finished). Prints the
server's reply to the save; the exit code is 0 when it was saved.
"""

import json
import os
import sys
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import server  # noqa: E402  (the digests, encodings and checksum the protocol fixes)


def post(base, name, fields):
    request = urllib.request.Request(base + "/live/" + name, data=json.dumps(fields).encode("utf-8"),
                                     headers={"Content-Type": "application/json; charset=utf-8"})
    with urllib.request.urlopen(request, timeout=30) as reply:
        answer = json.loads(reply.read().decode("utf-8"))
    if answer.get("status") != "ok":
        sys.exit("%s was refused: %s" % (name, answer.get("message")))
    return answer


def main():
    base, login, password, student, subject, state, text = sys.argv[1:8]
    login = login.lower()
    signed = {"username": login, "password": server.password_digest(password), "check": server.check_digest(login)}
    details = post(base, "getdetails", signed)
    report = str(details["report"])
    pupil = next(s for s in post(base, "getstudents", signed)["students"] if str(s["id"]) == student)
    document = post(base, "downloaddocument", dict(signed, idonly="1", student=student, form=str(pupil["form_id"]),
                                                   report=report, profile="0", year=str(pupil.get("year_id", 0))))
    document_id = str(document["document"][0]["id"])
    paragraphs = post(base, "getparagraphs", dict(signed, report=report))["paragraphs"]
    old = next((p for p in paragraphs if str(p["student_id"]) == student and str(p["subject_id"]) == subject), None)
    fields = dict(signed, newcheck=server.text_checksum(text), body=server.b64url(text), report=report, state=state,
                  assessment="0", assesstext="", words=str(len(text.split())), scaler="0", grade="",
                  document=document_id, subject=subject, student=student)
    if old:
        fields["paragraph"] = str(old["id"])
    fields["oldcheck"] = old["checksum"] if old else "0"
    print(json.dumps(post(base, "saveparagraph", fields)))


if __name__ == "__main__":
    main()
