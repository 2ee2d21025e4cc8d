// The README's nginx configuration for several hosts is an excerpt of deploy/nginx/lumara.conf,
// the file the reverse-proxy tests run: its lines are the file's lines in the file's order, and
// a line "..." stands wherever lines of the file are left out.

import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";

import { nginxConfig } from "./support/nginx.mjs";
import { sourceDir } from "./support/lumara_server.mjs";

const SECTION = "## Running more than one host";

// The lines of the first ```nginx block after the heading, trimmed, blank ones left out.
function excerpt(readme) {
  const section = readme.indexOf(`\n${SECTION}\n`);
  assert.notEqual(section, -1, `the README has no "${SECTION}" section`);
  const match = /\n```nginx\n([\s\S]*?)\n```\n/.exec(readme.slice(section));
  assert.ok(match, `no nginx block under "${SECTION}"`);
  return match[1].split("\n").map((line) => line.trim()).filter((line) => line !== "");
}

// Where the excerpt departs from the file: "" when its first line is anywhere in the file and
// every later one is the file's next line, or a later one right after "...".
function departure(excerptLines, fileText) {
  const file = fileText.split("\n").map((line) => line.trim()).filter((line) => line !== "");
  let next = 0;
  let gap = true;
  for (const line of excerptLines) {
    if (line === "...") {
      gap = true;
      continue;
    }
    const at = gap ? file.indexOf(line, next) : (file[next] === line ? next : -1);
    if (at === -1) {
      return gap ? `"${line}" is not in the file after "${file[next - 1]}"`
        : `"${line}" follows "${file[next - 1]}" here, but the file has "${file[next]}" (leave lines out with "...")`;
    }
    next = at + 1;
    gap = false;
  }
  return "";
}

test("the README's nginx excerpt shows the deploy file's lines in its order", async () => {
  const readme = await readFile(path.join(sourceDir, "README.md"), "utf8");
  const lines = excerpt(readme);
  assert.ok(lines.some((line) => line.startsWith("upstream lumara")), "the excerpt shows no upstream");
  assert.equal(departure(lines, await readFile(nginxConfig, "utf8")), "");
});

test("an excerpt that changes, reorders or silently skips a line is caught", () => {
  const file = "a {\n    one;\n    # why\n    two;\n}\n";
  const cases = [
    { lines: ["a {", "one;", "...", "two;", "}"], departs: false },
    { lines: ["two;", "}"], departs: false },
    { lines: ["a {", "one;", "two;", "}"], departs: true },  // the comment left out unmarked
    { lines: ["a {", "...", "three;"], departs: true },
    { lines: ["a {", "...", "two;", "...", "one;"], departs: true },
    { lines: ["a {", "one; # said otherwise"], departs: true },
  ];
  for (const c of cases) {
    assert.equal(departure(c.lines, file) !== "", c.departs, JSON.stringify(c.lines));
  }
});
