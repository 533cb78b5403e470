// The keyboard's type-ahead buffer as the programs empty it before a question.
#pragma once

// Throws away every key waiting in the BIOS type-ahead buffer.
void flushKeyboard();
