#!/usr/bin/env python3
"""Runs clang-tidy over every file of the source tree that a build's compile_commands.json
lists, several at once, and prints each file's findings in one piece.

A file whose preprocessed text (comments kept, so NOLINT counts), compile command, clang-tidy
version and configuration are exactly as they were at a run that found nothing is not checked
again: that run's result stands. A file with findings is checked every time.

usage: clang_tidy_check.py BUILD_DIR SOURCE_ROOT JOBS
Exits 1 when any file has a finding or cannot be checked.
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time

FINDING = re.compile(r"^/.*:\d+:\d+: (warning|error): ")
COUNT_LINE = re.compile(r"^\d+ (warning|error)s? (and \d+ (warning|error)s? )?generated\.$")


def arguments_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def preprocess_arguments(arguments):
    """The compile command turned into one that writes the preprocessed text to stdout."""
    out = []
    skip = False
    for a in arguments:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a == "-c" or a.startswith("-o"):
            continue
        out.append(a)
    return out + ["-E", "-C"]


def cache_key(entry, tool_identity):
    """None when the file cannot be preprocessed (it is then always checked)."""
    arguments = arguments_of(entry)
    run = subprocess.run(preprocess_arguments(arguments), cwd=entry["directory"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
    if run.returncode != 0:
        return None
    digest = hashlib.sha256()
    digest.update(tool_identity)
    digest.update("\0".join(arguments).encode())
    digest.update(b"\0")
    digest.update(run.stdout)
    return digest.hexdigest()


def check(entry, build_dir, cache_dir, tool_identity):
    """(file, key, status, output); status is 'cached', 'clean' or 'findings'."""
    path = entry["file"]
    key = cache_key(entry, tool_identity)
    if key is not None and os.path.exists(os.path.join(cache_dir, key)):
        return path, key, "cached", ""
    run = subprocess.run(["clang-tidy", "-p", build_dir, "--quiet", "--use-color=false",
                          "--warnings-as-errors=*", path],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    output = "\n".join(line for line in run.stdout.decode(errors="replace").splitlines()
                       if not COUNT_LINE.match(line))
    if run.returncode == 0:
        if key is not None:
            open(os.path.join(cache_dir, key), "w").close()
        return path, key, "clean", ""
    return path, key, "findings", output or f"clang-tidy failed on {path} ({run.returncode})"


def main():
    build_dir, root, jobs = sys.argv[1], os.path.realpath(sys.argv[2]), int(sys.argv[3])
    started = time.monotonic()
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        database = json.load(f)
    entries = {}
    for entry in database:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if path.startswith(root + os.sep) and path not in entries:
            entries[path] = dict(entry, file=path)
    if not entries:
        print(f"clang-tidy: the compile commands list no file of {root}", file=sys.stderr)
        return 1

    version = subprocess.run(["clang-tidy", "--version"], stdout=subprocess.PIPE,
                             check=True).stdout
    with open(os.path.join(root, ".clang-tidy"), "rb") as f:
        tool_identity = version + b"\0" + f.read() + b"\0"
    cache_dir = os.path.join(build_dir, "clang-tidy-clean")
    os.makedirs(cache_dir, exist_ok=True)

    counts = {"cached": 0, "clean": 0, "findings": 0}
    findings = set()
    used = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        runs = [pool.submit(check, e, build_dir, cache_dir, tool_identity)
                for e in sorted(entries.values(), key=lambda e: e["file"])]
        for done in concurrent.futures.as_completed(runs):
            path, key, status, output = done.result()
            counts[status] += 1
            if key is not None:
                used.add(key)
            if output:
                print(output, flush=True)
                findings.update(line for line in output.splitlines() if FINDING.match(line))
    # Results of files as they no longer are would never be looked up again.
    for name in os.listdir(cache_dir):
        if name not in used:
            os.remove(os.path.join(cache_dir, name))

    print(f"clang-tidy: {len(entries)} files ({counts['cached']} unchanged since a clean check) "
          f"in {time.monotonic() - started:.0f} s with {jobs} at once; "
          f"{len(findings)} findings in {counts['findings']} files")
    return 1 if counts["findings"] else 0


if __name__ == "__main__":
    sys.exit(main())
