#!/usr/bin/env python3
"""A hostile door caller's figures: the door's peak memory and throughput while one caller floods
its line, and how long the door takes to end after each kind of cut-off.
    bench/door_flood.py [kovra binary, default build/kovra] [megabytes, default 1000]
The door runs as a board runs it (the caller's TCP connection over 127.0.0.1 on descriptor 5); this
script is the caller, types Zed into the Coder form, then floods with telnet IAC NOP and with plain
text, each on a fresh door, and hangs up. Peak memory is the door's own VmHWM from /proc."""
import os
import select
import socket
import sys
import tempfile
import time

binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/kovra")
megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
DROP = "2\r\n5\r\n38400\r\nBench BBS\r\n1\r\n\r\n\r\n20\r\n30\r\n1\r\n1\r\n"
HELLO = b"\xff\xfd\x01\xff\xfd\x03\xff\xfd\x00\xff\xfb\x03\xff\xfb\x00\xff\xfb\x1f"


def naws(cols, rows):
    return b"\xff\xfa\x1f" + bytes([cols >> 8, cols & 255, rows >> 8, rows & 255]) + b"\xff\xf0"


class Door:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="kovra-bench-")
        with open(os.path.join(self.dir, "door32.sys"), "w") as drop:
            drop.write(DROP)
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        self.caller = socket.create_connection(listener.getsockname())
        board, _ = listener.accept()
        self.pid = os.fork()
        if self.pid == 0:
            os.chdir(self.dir)
            os.dup2(board.fileno(), 5)
            os.set_inheritable(5, True)
            null = os.open("/dev/null", os.O_RDWR)
            for fd in (0, 1, 2):
                os.dup2(null, fd)
            os.execv(binary, [binary, "--door", "door32.sys", "--mute"])
        board.close()
        self.output = b""

    def read_until(self, text, seconds=20):
        until = time.time() + seconds
        while text not in self.output and time.time() < until:
            if select.select([self.caller], [], [], 0.05)[0]:
                self.output += self.caller.recv(65536)
        return text in self.output

    def open_form(self):
        self.caller.sendall(HELLO + naws(80, 25))
        assert self.read_until(b"DISCLAIMER")
        self.caller.sendall(b" ")
        assert self.read_until(b"Navigation")
        self.output = b""
        self.caller.sendall(b"\x1b[B\r")
        assert self.read_until(b"Handle:")
        self.caller.sendall(b"Zed")
        time.sleep(0.3)

    def flood(self, pattern, total):
        block = pattern * (262144 // len(pattern))
        self.caller.setblocking(False)
        sent, start = 0, time.time()
        while sent < total:
            readable, writable, _ = select.select([self.caller], [self.caller], [], 1)
            if readable:
                self.caller.recv(65536)
            if writable:
                try:
                    sent += self.caller.send(block)
                except BlockingIOError:
                    pass
        self.caller.setblocking(True)
        return time.time() - start

    def peak_megabytes(self):
        # VmHWM is the program's own (wait4's figure would count the forked Python before exec).
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
        return 0

    def hang_up(self):
        peak = self.peak_megabytes()
        start = time.time()
        self.caller.close()
        while time.time() - start < 30:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                return time.time() - start, peak, os.waitstatus_to_exitcode(status)
            time.sleep(0.005)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        return float("inf"), peak, -9  # never ended by itself


print(f"{'case':<40}{'seconds':>9}{'MB/s':>9}{'peak MB':>9}{'end s':>8}{'status':>8}")
for name, pattern in (("IAC NOP", b"\xff\xf1"), ("plain text", b"x")):
    door = Door()
    door.open_form()
    seconds = door.flood(pattern, megabytes << 20)
    end, peak, status = door.hang_up()
    print(f"{f'{megabytes} MB of {name}, then a hang-up':<40}{seconds:>9.2f}"
          f"{megabytes / seconds:>9.0f}{peak:>9.1f}{end:>8.2f}{status:>8}")
for name, window in (("hang-up at 80 x 25", (80, 25)), ("hang-up at 1 x 1", (1, 1))):
    door = Door()
    door.open_form()
    door.caller.sendall(naws(*window))
    time.sleep(0.3)
    end, peak, status = door.hang_up()
    print(f"{name:<40}{'':>9}{'':>9}{peak:>9.1f}{end:>8.2f}{status:>8}")
