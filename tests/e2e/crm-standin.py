#!/usr/bin/env python3
"""A stand-in for the practice's CRM server on 127.0.0.1, for the desktop check.

    crm-standin.py <port file> <request log>

Listens on a free loopback port (written to the port file once listening), answers the
connection check, an empty client list and a client load, and logs each request as
"METHOD PATH AUTHORIZATION". It stops by itself after two minutes.
"""
import json
import os
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

port_file, log_file = sys.argv[1], sys.argv[2]


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *_):
        pass

    def answer(self, status, value):
        body = json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def note(self):
        with open(log_file, "a", encoding="utf-8") as f:
            f.write(f"{self.command} {self.path} {self.headers.get('Authorization', '')}\n")

    def do_GET(self):
        self.note()
        if self.path == "/v1/vel/connection":
            return self.answer(200, {"practiceName": "Harbor Practice", "capabilities": ["practice-sync"]})
        if self.path.startswith("/v1/vel/clients?cursor="):
            return self.answer(200, {"data": [], "nextCursor": None})
        self.answer(404, {"error": "not_found"})

    def do_POST(self):
        self.note()
        length = int(self.headers.get("Content-Length") or 0)
        sent = json.loads(self.rfile.read(length) or b"{}")
        if self.path == "/v1/vel/clients":
            results = [{"velClientId": c.get("velClientId"), "outcome": "created"} for c in sent.get("clients", [])]
            return self.answer(200, {"results": results})
        self.answer(404, {"error": "not_found"})


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Timer(120, server.shutdown).start()
with open(port_file + ".tmp", "w", encoding="utf-8") as f:
    f.write(str(server.server_address[1]))
os.replace(port_file + ".tmp", port_file)
server.serve_forever()
