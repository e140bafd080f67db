"""What the Python tests share, so that each helper exists once and a new test starts here.

    waiting      wait_for: poll a condition up to a deadline, fail with what was awaited
    processes    children that die with the test; stop a child (or its process group) with
                 SIGTERM, then SIGKILL; the libraries a running process has mapped
    xdisplay     Xvfb: an X server of one's own, its clients' environment, X clients run
                 against it (xdotool, xprop, xwininfo), windows found, keys held
    screenshots  a box of the screen (Pillow's ImageGrab) or one window (xwd), a picture
                 kept for a failure's message, the mean difference of two pictures
    program      Program: a program under test on an Xvfb, with its standard error, its
                 window, its caption and held keys; stopped with the test
    runtimes     which SDL 1.2 library a running game has loaded (classic or sdl12-compat)
    sound_server SoundServer: a PulseAudio server of one's own with a null sink, stopped
                 and started again on its socket, frozen and let go on; Capture: its
                 sink's monitor, measured
    frames       FrameCounter: the frames a window shows, as the X server reports them
                 drawn; frames watched, and waits counted in frames

Imported as a package, `from support.waiting import wait_for`, with the tests folder on
PYTHONPATH: CMake sets it for every Python test ctest runs, and the passes that run Python
tests themselves (tests/web/run.sh, tests/release/run.sh) set it. By hand, from the top of
the tree: PYTHONPATH=tests /usr/bin/python3 tests/web/test_page.py (Debian's python3, which
has Pillow and NumPy)."""
