// A TCP proxy on a free loopback port between a page and the server, to break the page's
// connection the way a network does: drop() cuts every connection at once (no WebSocket close
// frame), block() turns new connections away until unblock(), retarget() points it at another
// server port.

import net from "node:net";

export async function startProxy(targetPort = 0) {
  const sockets = new Set();
  let target = targetPort;
  let blocked = false;
  const server = net.createServer((client) => {
    if (blocked || !target) {
      client.destroy();
      return;
    }
    const upstream = net.connect({ host: "127.0.0.1", port: target });
    sockets.add(client);
    sockets.add(upstream);
    const forget = () => {
      client.destroy();
      upstream.destroy();
      sockets.delete(client);
      sockets.delete(upstream);
    };
    client.on("error", forget);
    upstream.on("error", forget);
    client.on("close", forget);
    upstream.on("close", forget);
    client.pipe(upstream);
    upstream.pipe(client);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const port = server.address().port;
  return {
    port,
    origin: `http://127.0.0.1:${port}`,
    retarget(next) { target = next; },
    drop() {
      for (const socket of sockets) socket.resetAndDestroy?.() ?? socket.destroy();
      sockets.clear();
    },
    block() { blocked = true; },
    unblock() { blocked = false; },
    close() {
      this.drop();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
