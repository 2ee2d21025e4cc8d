// Starts `lumara serve` on a free loopback port with a settings file of the caller's, and
// waits until it listens. The server's log (stderr) is kept, its last megabyte at most.

import { spawn } from "node:child_process";

export async function serve(cli, settingsPath, env) {
  const child = spawn(cli, ["serve", "--settings", settingsPath, "--listen", "127.0.0.1:0"], {
    env, stdio: ["ignore", "pipe", "pipe"],
  });
  let log = "";
  child.stderr.on("data", (chunk) => { log += chunk; if (log.length > 1 << 20) log = log.slice(-(1 << 19)); });
  const port = await new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error(`lumara serve did not start:\n${log}`)), 15000);
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const match = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(out);
      if (match) { clearTimeout(timer); resolve(Number(match[1])); }
    });
    child.once("exit", (code) => { clearTimeout(timer); reject(new Error(`lumara serve exited (${code}):\n${log}`)); });
  });
  const server = { child, port, origin: `http://127.0.0.1:${port}`, log: () => log, exit: null };
  child.once("exit", (code, signal) => { server.exit = { code, signal }; });
  return server;
}
