"""A standard SMTP server for the tests: aiosmtpd on a free port of 127.0.0.1.

Run by Debian's /usr/bin/python3 (its python3-aiosmtpd):

    aiosmtpd_server.py FOLDER [--refuse-content TEXT] [--refuse-recipients]

--refuse-content TEXT refuses (550, after its data) every message whose
content holds TEXT, and keeps nothing of it; --refuse-recipients refuses
(550) every RCPT TO.

On standard output it writes "port N" once it listens on 127.0.0.1:N, and
"ended N" when its Nth connection has ended. In FOLDER it keeps, for each
message it accepts (numbered from 1 in the order accepted):

    NNNN.content   the message exactly as the server takes it: the bytes
                   between DATA and the end of data, the doubled leading dots
                   undone (aiosmtpd's original_content)
    NNNN.envelope  the MAIL FROM address, then each RCPT TO address, a line each

and for each connection (numbered from 1) CCCC.dialogue: every HELO argument
as "> HELO name" and every reply as "< reply", a line each, in order.
"""

import argparse
import asyncio
import os
import sys

from aiosmtpd.smtp import SMTP


class Store:
    """Keeps each accepted message in the folder before saying 250."""

    def __init__(self, folder, refuse_content=None, refuse_recipients=False):
        self.folder = folder
        self.messages = 0
        self.refuse_content = refuse_content
        self.refuse_recipients = refuse_recipients

    async def handle_HELO(self, server, session, envelope, hostname):
        server.note("> HELO " + hostname)
        session.host_name = hostname
        return "250 {}".format(server.hostname)

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse_recipients:
            return "550 5.1.1 No such user"
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.refuse_content is not None and self.refuse_content in envelope.original_content:
            return "550 5.7.1 Content refused"
        self.messages += 1
        base = os.path.join(self.folder, "%04d" % self.messages)
        with open(base + ".content", "wb") as out:
            out.write(envelope.original_content)
        with open(base + ".envelope", "w", encoding="utf-8", errors="surrogateescape") as out:
            out.write(envelope.mail_from + "\n")
            for rcpt in envelope.rcpt_tos:
                out.write(rcpt + "\n")
        return "250 OK stored as %d" % self.messages


class RecordingSMTP(SMTP):
    """aiosmtpd's server, writing down what it answers."""

    def __init__(self, handler, number, dialogue, **kwargs):
        super().__init__(handler, **kwargs)
        self.number = number
        self.dialogue = dialogue

    def note(self, line):
        with open(self.dialogue, "a", encoding="utf-8", errors="surrogateescape") as out:
            out.write(line + "\n")

    async def push(self, status):
        self.note("< " + (status if isinstance(status, str) else status.decode("utf-8", "replace")))
        await super().push(status)

    def connection_lost(self, error):
        super().connection_lost(error)
        print("ended %d" % self.number, flush=True)


async def serve(folder, refuse_content, refuse_recipients):
    loop = asyncio.get_running_loop()
    store = Store(folder, refuse_content, refuse_recipients)
    connections = 0

    def factory():
        nonlocal connections
        connections += 1
        dialogue = os.path.join(folder, "%04d.dialogue" % connections)
        # A fixed host name: the server never asks a resolver for its own.
        return RecordingSMTP(store, connections, dialogue, hostname="aiosmtpd.test", loop=loop)

    server = await loop.create_server(factory, host="127.0.0.1", port=0)
    print("port %d" % server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


def main():
    parser = argparse.ArgumentParser(prog="aiosmtpd_server.py")
    parser.add_argument("folder")
    parser.add_argument("--refuse-content", metavar="TEXT")
    parser.add_argument("--refuse-recipients", action="store_true")
    args = parser.parse_args()
    refuse_content = None
    if args.refuse_content is not None:
        refuse_content = os.fsencode(args.refuse_content)
    asyncio.run(serve(args.folder, refuse_content, args.refuse_recipients))
    return 0


if __name__ == "__main__":
    sys.exit(main())
