#!/usr/bin/env python3
"""Writes the attendance and assessment fixtures of tests/fixtures/import/figures
with Python's csv module, as a school system's export would be (title rows
above the headings, its own heading words), and one in Windows-1252 through
iconv.

usage: make_figures.py FOLDER
"""
import csv
import os
import subprocess
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def write(name, rows, dialect="excel"):
    with open(os.path.join(out, name), "w", newline="", encoding="utf-8") as f:
        csv.writer(f, dialect=dialect).writerows(rows)


# A "Present AEA" export under two title rows; a repeated UPN (the later row
# counts), a blank row, a row without a UPN, figures written as decimals.
write("attendance-aea.csv", [
    ["Attendance summary", "", "", "", ""],
    ["Autumn term", "", "", "", ""],
    ["UPN", "Present AEA", "Late Before Reg", "Unauthorised Absences", "Possible Sessions"],
    ["a100", "170", "3", "2", "180"],
    ["A101", "12.5", "", "n/a", "190"],
    ["", "99", "9", "9", "99"],
    [],
    ["Z999", "1", "0", "0", "2"],
    ["A100", "171", "4", "1", "180"],
])
# Sessions attended and the total only, headings as another system spells them.
write("attendance-no-late.csv", [
    ["UPN Number", "Sessions Attended To Date", "Total Sessions"],
    ["A102", "150", "160"],
], dialect="excel-tab")
write("attendance-no-upn.csv", [["Name", "Attended", "Total"], ["Tom Brown", "170", "180"]])
write("attendance-no-rows.csv", [["UPN", "Attended", "Total"], ["", "1", "2"]])

# Results and judgements: "NULL" clears, " at " is no judgement, the later
# row of a UPN counts.
write("assessments.csv", [
    ["Key stage 2 assessments"],
    ["UPN", "ResultMaths", "Maths_Judgement", "ResultEnglish", "English_Judgement", "ResultAD", "AD_Judgement",
     "Music Judgement"],
    ["A100", "104", "above", "null", "NULL", "Secure", "at", "above"],
    ["A101", "", " at ", "98", "Below", "", "", ""],
    ["A100", "101", "at", "null", "NULL", "Secure", "at", "above"],
    ["", "1", "at", "", "", "", "", ""],
])

# The same attendance export as a spreadsheet on Windows saves it.
write("attendance-utf8.csv", [["UPN", "Attended", "Total", "Note"], ["A101", "188", "190", "Zoë – café"]])
with open(os.path.join(out, "attendance-cp1252.csv"), "wb") as f:
    subprocess.run(["iconv", "-f", "UTF-8", "-t", "WINDOWS-1252", os.path.join(out, "attendance-utf8.csv")],
                   stdout=f, check=True)
os.remove(os.path.join(out, "attendance-utf8.csv"))
