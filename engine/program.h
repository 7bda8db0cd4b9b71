#pragma once
// The program's entry: start-up, the frame loop and shut-down.
int runProgram(int argc, char** argv);
