// Raw TCP clients for the web host's HTTP side, for requests no HTTP library would send.

import net from "node:net";

export function connectTo(port) {
  return new Promise((resolve, reject) => {
    const socket = net.connect({ host: "127.0.0.1", port }, () => resolve(socket));
    socket.once("error", reject);
  });
}

// Sends raw bytes and collects the answer until the server closes or timeoutMs passes.
export async function rawRequest(port, text, { timeoutMs = 5000 } = {}) {
  const socket = await connectTo(port);
  const started = Date.now();
  return new Promise((resolve) => {
    const chunks = [];
    const finish = (closedByServer) => {
      clearTimeout(timer);
      socket.destroy();
      const data = Buffer.concat(chunks).toString("latin1");
      resolve({ data, status: Number(/^HTTP\/1\.1 (\d{3})/.exec(data)?.[1] ?? 0), closedByServer, ms: Date.now() - started });
    };
    const timer = setTimeout(() => finish(false), timeoutMs);
    socket.on("data", (chunk) => chunks.push(chunk));
    socket.on("end", () => finish(true));
    socket.on("error", () => finish(true));
    socket.on("close", () => finish(true));
    if (text) socket.write(text);
  });
}
