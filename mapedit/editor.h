// The level editor as its main runs it.
#pragma once

// The whole program: frame, palette, mouse, level list; returns the exit code 0.
int runEditor();
