// The program's start-up, from class set-up to the end of the event loop.
#pragma once

// Gives the program its private /tmp, sets up the classes and the module
// state, makes the application object and runs the application until its last
// window has closed. Gives the exit status.
int RunKorvaneUpdater();
