#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1: the page, its script, wasm and data, never cached
(a rebuilt game is what the next reload gets). It also stands in for the configuration
service on the page's own origin, so the request the game sends at start gets an answer:
POST /Quorb/index.php/serviceconf/getModelConf/... answers a fixed set of switches, and every
such request is appended to --requests (tests read it). With --isolate it sends the headers a
build with threads would need (Cross-Origin-Opener/Embedder-Policy)."""
import argparse
import functools
import http.server
import json
import sys
import time

CONFIG_PATH = "/Quorb/index.php/serviceconf/getModelConf/"


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    def __init__(self, *args, isolate=False, requests=None, **kwargs):
        self.isolate = isolate
        self.requests = requests
        super().__init__(*args, **kwargs)

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        if self.isolate:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def do_POST(self):
        length = min(int(self.headers.get("Content-Length") or 0), 1 << 16)
        body = self.rfile.read(length).decode("latin-1")
        if not self.path.startswith(CONFIG_PATH):
            self.send_error(404)
            return
        if self.requests:
            with open(self.requests, "a") as out:
                out.write(json.dumps({"path": self.path, "body": body}) + "\n")
        answer = json.dumps({"ret": 1000, "timestamp": int(time.time()),
                             "data": [{"name": "vegetable_adwall", "status": "Off"}]}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=8731)
    parser.add_argument("--isolate", action="store_true")
    parser.add_argument("--requests")
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.root, isolate=args.isolate,
                                requests=args.requests)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    server.verbose = not args.quiet
    print(f"Vegetable is served at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        sys.exit(0)


if __name__ == "__main__":
    main()
