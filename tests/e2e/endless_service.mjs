// A loopback service, broken or hostile, that answers every request with `{"data":[` and then `0,`
// forever, chunked, as fast as the connection takes it. For the whole-program test and benchmark.
import http from "node:http";

// Past this a stream ends on its own, cut, so that a program that never stops reading fails its
// test rather than the machine.
export const SERVER_GIVES_UP_AFTER = 512 * 1024 * 1024;

/**
 * Starts the service on a free port; resolves with { url, streams, stop }. streams holds one
 * { target, bytes, closed } per request: the bytes handed to the connection so far, and whether
 * it has closed.
 */
export async function startEndlessService() {
  const streams = [];
  const piece = Buffer.from("0,".repeat(32 * 1024));
  const server = http.createServer((request, response) => {
    const stream = { target: request.url, bytes: 0, closed: false };
    streams.push(stream);
    response.on("error", () => {});
    response.on("close", () => {
      stream.closed = true;
    });
    response.writeHead(200, { "content-type": "application/vnd.api+json" });
    response.write('{"data":[');
    const pump = () => {
      while (!response.destroyed) {
        if (stream.bytes >= SERVER_GIVES_UP_AFTER) return response.destroy();
        stream.bytes += piece.length;
        if (!response.write(piece)) return response.once("drain", pump);
      }
    };
    pump();
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const stop = () =>
    new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    });
  return { url: `http://127.0.0.1:${server.address().port}`, streams, stop };
}

