#!/usr/bin/env python3
"""Holds the README's commands to the scripts they name.

The README's "The two commands" section opens with a code block of two
lines: the command that runs the program, then the one that tests it. Each
must be an executable script of the tree, .ci/run must call the test
command, and every scripts/NAME the README mentions anywhere must exist
(executable, unless it is a file with an extension that others source; a
name with "*" must match one). Every picture the README shows must be a
file of the tree.

    readme_commands.py ROOT        checks the tree at ROOT
    readme_commands.py --self-test checks that the check catches drift
"""
import glob
import os
import re
import sys
import tempfile

MENTION = re.compile(r"(?<![\w/.-])(scripts/[A-Za-z0-9_.*-]*[A-Za-z0-9_*])")
PICTURE = re.compile(r"!\[[^\]]*\]\(([^)\s]+)\)")


def two_commands(readme):
    """The commands of the first code block under "## The two commands"."""
    lines = readme.splitlines()
    start = next((i for i, l in enumerate(lines) if l.startswith("## The two commands")), None)
    if start is None:
        return None, 'no section "## The two commands"'
    commands, inside = [], False
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        if line.startswith("```"):
            if inside:
                break
            inside = True
            continue
        if inside and line.strip():
            commands.append(line.split()[0])
    if len(commands) != 2:
        return None, "the two commands' block holds %d commands: %s" % (len(commands), commands)
    return commands, None


def calls(script_text, command):
    """Whether a line of the script that isn't a comment runs the command."""
    word = re.compile(r'(^|[\s/"\'])' + re.escape(command) + r'($|[\s"\';&|)])')
    for line in script_text.splitlines():
        code = line.split("#", 1)[0] if not line.lstrip().startswith("#!") else ""
        if word.search(code):
            return True
    return False


def check(root):
    """The faults found in the tree at root, as sentences."""
    faults = []
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    commands, fault = two_commands(readme)
    if fault:
        faults.append(fault)
        commands = []
    for command in commands:
        path = os.path.join(root, command)
        if not os.path.isfile(path) or not os.access(path, os.X_OK):
            faults.append("the README's command %s is not an executable file" % command)
    ci = os.path.join(root, ".ci", "run")
    if not os.path.isfile(ci) or not os.access(ci, os.X_OK):
        faults.append(".ci/run is not an executable file")
    elif len(commands) == 2:
        with open(ci, encoding="utf-8") as f:
            if not calls(f.read(), commands[1]):
                faults.append(".ci/run doesn't call the README's test command %s" % commands[1])
    for name in sorted(set(MENTION.findall(readme))):
        path = os.path.join(root, name)
        if "*" in name:
            if not glob.glob(path):
                faults.append("the README names %s, which matches no script" % name)
            continue
        if not os.path.isfile(path):
            faults.append("the README names %s, which doesn't exist" % name)
        elif "." not in os.path.basename(name) and not os.access(path, os.X_OK):
            faults.append("the README names %s, which isn't executable" % name)
    for picture in sorted(set(PICTURE.findall(readme))):
        if not os.path.isfile(os.path.join(root, picture)):
            faults.append("the README shows %s, which doesn't exist" % picture)
    return faults


def make_tree(root, readme, scripts, ci):
    os.makedirs(os.path.join(root, "scripts"))
    os.makedirs(os.path.join(root, ".ci"))
    with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
        f.write(readme)
    for name, executable in scripts.items():
        path = os.path.join(root, "scripts", name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n")
        os.chmod(path, 0o755 if executable else 0o644)
    path = os.path.join(root, ".ci", "run")
    with open(path, "w") as f:
        f.write(ci)
    os.chmod(path, 0o755)


def self_test():
    readme = ("# P\n\n## The two commands\n\n```sh\nscripts/run   # runs\nscripts/test  # tests\n```\n\n"
              "Also `scripts/bench`, `scripts/common.sh` and the `scripts/fetch-*` ones; see `Settings/scripts`.\n")
    scripts = {"run": True, "test": True, "bench": True, "common.sh": False, "fetch-x": True}
    ci = "#!/bin/sh\n# CI: scripts/test\nexec scripts/test\n"
    cases = [  # name, README, scripts, .ci/run, whether a fault is expected
        ("as it should be", readme, scripts, ci, False),
        ("called through a variable", readme, scripts, '#!/bin/sh\n"$ROOT/scripts/test" "$@"\n', False),
        ("a mentioned script missing", readme.replace("scripts/bench", "scripts/benchmarks"), scripts, ci, True),
        ("the test command missing", readme, {k: v for k, v in scripts.items() if k != "test"}, ci, True),
        ("the run command not executable", readme, {**scripts, "run": False}, ci, True),
        ("a pattern matching no script", readme, {k: v for k, v in scripts.items() if k != "fetch-x"}, ci, True),
        ("a mentioned script not executable", readme, {**scripts, "bench": False}, ci, True),
        (".ci/run calls it only in a comment", readme, scripts, "#!/bin/sh\n# runs scripts/test\nexit 0\n", True),
        (".ci/run calls another script", readme, scripts, "#!/bin/sh\nexec scripts/tests\n", True),
        ("three commands in the block", readme.replace("scripts/test  #", "scripts/bench\nscripts/test  #"),
         scripts, ci, True),
        ("no such section", readme.replace("The two commands", "Commands"), scripts, ci, True),
        ("a picture that is there", readme + "![The window](scripts/run)\n", scripts, ci, False),
        ("a picture that isn't", readme + "![The window](docs/window.png)\n", scripts, ci, True),
    ]
    wrong = 0
    for name, text, tree_scripts, ci_text, expect_fault in cases:
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, text, tree_scripts, ci_text)
            faults = check(root)
        if bool(faults) != expect_fault:
            wrong += 1
            print("FAIL %s: faults %s" % (name, faults))
        else:
            print("ok   %s%s" % (name, (": " + faults[0]) if faults else ""))
    return 1 if wrong else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    if not faults:
        print("The README's commands match scripts/ and .ci/run.")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
