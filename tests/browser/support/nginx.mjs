// Debian's nginx started on a free loopback port in front of Lumara hosts, with the
// repository's deploy/nginx/lumara.conf: TLS with a self-signed certificate made here,
// everything (configuration, pid, logs, temporary files) in a temporary directory, so the
// system's nginx is neither used nor touched. A missing nginx or one that does not come up
// fails the test.

import { execFile, spawn } from "node:child_process";
import { chmod, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import net from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";

import { eventually, sourceDir } from "./lumara_server.mjs";

const run = promisify(execFile);
export const nginxConfig = path.join(sourceDir, "deploy", "nginx", "lumara.conf");
const NGINX = "/usr/sbin/nginx";
const STOP_MS = 5000;

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

async function makeCertificate(dir) {
  const certificate = path.join(dir, "cert.pem");
  const key = path.join(dir, "key.pem");
  await run("openssl", ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
    "-nodes", "-keyout", key, "-out", certificate, "-days", "1", "-subj", "/CN=127.0.0.1",
    "-addext", "subjectAltName=IP:127.0.0.1"]);
  return { certificate, key };
}

// upstreamPorts: the Lumara hosts' ports on 127.0.0.1. Resolves once nginx answers.
export async function startNginx(upstreamPorts, { workers = 1 } = {}) {
  const dir = await mkdtemp(path.join(tmpdir(), "lumara-nginx-"));
  // The workers run as another user when the test runs as root: they must reach the files.
  await chmod(dir, 0o755);
  const { certificate, key } = await makeCertificate(dir);
  const template = await readFile(nginxConfig, "utf8");
  let lastError;
  for (let attempt = 0; attempt < 3; attempt++) {
    const port = await freePort();
    const servers = upstreamPorts
      .map((p) => `server 127.0.0.1:${p} max_fails=1 fail_timeout=5s;`).join("\n    ");
    const site = template
      .replaceAll("@LISTEN@", `127.0.0.1:${port}`)
      .replaceAll("@CERTIFICATE@", certificate)
      .replaceAll("@CERTIFICATE_KEY@", key)
      .replaceAll("@SERVERS@", servers);
    const left = [...site.matchAll(/@[A-Z_]+@/g)].map((m) => m[0]);
    if (left.length) throw new Error(`unfilled placeholders in ${nginxConfig}: ${left}`);
    await writeFile(path.join(dir, "lumara.conf"), site);
    await writeFile(path.join(dir, "nginx.conf"), [
      `worker_processes ${workers};`,
      `pid ${dir}/nginx.pid;`,
      `error_log ${dir}/error.log warn;`,
      "events { worker_connections 4096; }",
      "http {",
      `  access_log ${dir}/access.log;`,
      `  client_body_temp_path ${dir}/client_body;`,
      `  proxy_temp_path ${dir}/proxy;`,
      `  fastcgi_temp_path ${dir}/fastcgi;`,
      `  uwsgi_temp_path ${dir}/uwsgi;`,
      `  scgi_temp_path ${dir}/scgi;`,
      `  include ${dir}/lumara.conf;`,
      "}", "",
    ].join("\n"));
    const child = spawn(NGINX, ["-p", dir, "-c", path.join(dir, "nginx.conf"), "-e",
      path.join(dir, "error.log"), "-g", "daemon off;"], { stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    child.stdout.on("data", (chunk) => { output += chunk; });
    child.stderr.on("data", (chunk) => { output += chunk; });
    const exited = new Promise((resolve) => child.once("exit", resolve));
    child.once("error", (error) => { output += String(error); });
    const log = async () => output + await readFile(path.join(dir, "error.log"), "utf8").catch(() => "");
    try {
      // nginx writes its pid file once it holds its listening socket.
      await eventually(async () => {
        if (child.exitCode !== null || child.signalCode !== null) throw new Error("nginx exited");
        return (await readFile(path.join(dir, "nginx.pid"), "utf8").catch(() => "")).trim() !== "";
      }, { timeoutMs: 10000, message: "nginx listening" });
    } catch (error) {
      child.kill("SIGKILL");
      await exited;
      lastError = new Error(`nginx did not start: ${error.message}\n${await log()}`);
      if (/Address already in use/.test(lastError.message)) continue;
      break;
    }
    return {
      port,
      origin: `https://127.0.0.1:${port}`,
      dir,
      log,
      accessLog: () => readFile(path.join(dir, "access.log"), "utf8").catch(() => ""),
      async stop() {
        if (child.exitCode === null && child.signalCode === null) {
          child.kill("SIGTERM");
          const timer = setTimeout(() => child.kill("SIGKILL"), STOP_MS);
          await exited;
          clearTimeout(timer);
        }
        await rm(dir, { recursive: true, force: true });
      },
    };
  }
  await rm(dir, { recursive: true, force: true });
  throw lastError;
}
