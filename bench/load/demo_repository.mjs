// The demo repository for load runs: a fresh SQLite file made by `lumara repo init-demo`, and
// optionally its rows copied into the throwaway PostgreSQL server named by LUMARA_TEST_PG_*
// (run under scripts/with-postgres.sh).

import { execFile, spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

const run = promisify(execFile);
const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const TABLES = ["table_window_db", "table_control_db", "table_value_item", "mtm_window_db4_rc_config1"];

function pgVariable(name) {
  const value = process.env[`LUMARA_TEST_PG_${name}`];
  if (!value) throw new Error(`LUMARA_TEST_PG_${name} is not set: run under scripts/with-postgres.sh`);
  return value;
}

export async function makeDemoDatabase(cli, file, env) {
  await run(cli, ["repo", "init-demo", "--out", file], { env });
}

// Copies the rows of the SQLite repository `db` into the test PostgreSQL database. Returns the
// ODBC string (without the login) and the login the launch string names. Tables of an earlier
// copy are dropped first.
export async function copyDemoToPostgres(db) {
  // A run may copy them more than once (a server per configuration): each copy starts afresh.
  let sql = TABLES.map((table) => `drop table if exists ${table};`).join("\n") + "\n" +
    readFileSync(path.join(sourceDir, "schema", "postgresql.sql"), "utf8");
  for (const table of TABLES) {
    const { stdout } = await run("sqlite3", [db, ".mode insert " + table, `select * from ${table}`],
      { maxBuffer: 64 << 20 });
    sql += "\n" + stdout;
  }
  const psqlEnv = { ...process.env, PGPASSWORD: pgVariable("PASSWORD") };
  await new Promise((resolve, reject) => {
    const psql = spawn("/usr/lib/postgresql/15/bin/psql", ["-q", "-v", "ON_ERROR_STOP=1", "-h", pgVariable("HOST"),
      "-p", pgVariable("PORT"), "-U", pgVariable("USER"), "-d", pgVariable("DB")],
    { env: psqlEnv, stdio: ["pipe", "ignore", "pipe"] });
    let err = "";
    psql.stderr.on("data", (chunk) => { err += chunk; });
    psql.once("exit", (code) => (code === 0 ? resolve() : reject(new Error(`psql failed: ${err}`))));
    psql.stdin.end(sql);
  });
  return { odbc: pgVariable("ODBC"), user: pgVariable("USER"), password: pgVariable("PASSWORD") };
}
