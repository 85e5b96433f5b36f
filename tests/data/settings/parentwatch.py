"""Ends a loopback server once the test that started it is gone, so a
crashed test leaves no server behind."""
import os
import threading
import time

PARENT_CHECK_SECONDS = 0.5


def end_with_parent():
    parent = os.getppid()

    def watch():
        while os.getppid() == parent:
            time.sleep(PARENT_CHECK_SECONDS)
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()
