#pragma once
// The program entry: the five windows, made in order, and the message loop.

#include "toolkit/Platform.h"

// Creates MainForm, FormKorvel, FullForm, FormThemes and FormCoef, in that order, each
// constructor running to its end before the next window is made.
void CreateForms();
void DestroyForms();
// Removes the temporary files that copies of the program killed while they saved left in the
// working folder, in Graphics and beside ini.dat and catalog.dat (where links lead elsewhere).
// Those of copies still at work stay. QuadriviaMain does it first.
void RemoveLeftovers();
// The whole program on the given platform; returns the exit code.
int QuadriviaMain(tk::Platform& platform);
