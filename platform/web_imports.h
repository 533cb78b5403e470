// What the page's script (web_page.js) gives the browser backend. Private to it.
#pragma once

#include <cstdint>

extern "C" {

// The next host event the page queued, or 0 when none waits. nums receives
// kWebEventNumbers numbers, text (textSize bytes) a name or a typed character:
//   1 key down: text the key's KeyboardEvent.code, nums[0] modifiers (1 left Alt,
//     2 Ctrl, 4 Shift, 8 host repeat), nums[1] the character it types (0 for none)
//   2 key up: text the code, nums[0] modifiers
//   3 pointer at nums[0], nums[1]: canvas pixels from its top left (outside the
//     canvas too: the position is held to its edge)
//   4 button pressed: nums[0] its bit (1 left, 2 right, 4 middle)
//   5 the page lost the keyboard (nothing is held any more)
//   6 the page has the keyboard again
//   7 a game controller was plugged in or unplugged, or its buttons or stick
//     moved (worm_web_pad tells how they are)
int worm_web_next_event(int* nums, char* text, int textSize);
// Whether an event waits (cheap, for every input poll).
int worm_web_events_waiting();
// The buttons held now, a bit each as above.
int worm_web_buttons();
// Returns to the browser for up to ms milliseconds (a negative ms: with no
// timer, until the page wakes it); an input event, or the frame or the page's
// visibility changing, ends the wait early, and then it returns 1, else 0.
// Asynchronous: the program's stack is kept while the page runs.
int worm_web_wait(double ms);
// Returns to the browser once, as briefly as it allows (no timer's clamp).
void worm_web_yield();
// The canvas's size in its pixels: the largest 4:3 rectangle of its frame, in
// device pixels. The page resizes the canvas to it when the frame changed.
void worm_web_canvas_size(int* width, int* height);
// Whether the page is hidden (a background tab, a minimised window).
int worm_web_page_hidden();
// Puts the rectangle x, y, w, h of an RGBA image of width x height pixels into
// the canvas, at the same place.
void worm_web_put(const uint8_t* rgba, int width, int height, int x, int y, int w, int h);
// A presentation has been put into the canvas (after one or more worm_web_put).
void worm_web_presented();
// Hides or shows the host pointer over the canvas.
void worm_web_pointer_hidden(int hidden);
// Full screen on or off.
void worm_web_toggle_fullscreen();
// Where display memory lies (its first 64000 bytes are the picture), for the
// page's tests to read the picture as the program drew it.
void worm_web_display_at(const uint8_t* video);
// The program ended with this exit code.
void worm_web_ended(int code);
// How many game controllers of the standard layout the page has; 0 costs nothing.
int worm_web_pads_connected();
// Game controller pad (0 to kWebPads - 1) as it is now: 0 when there is none of
// the standard layout there, else 1 with buttons a bit each by their standard
// number and the left stick's x and y (-1 to 1, right and down positive).
int worm_web_pad(int pad, int* buttons, double* x, double* y);
// A line of the player's settings the program could not read, for the page to show.
void worm_web_settings_fault(const char* text);
}

inline constexpr int kWebEventNumbers = 4;
// The game controllers the page reads, at most (the browser numbers them from 0).
inline constexpr int kWebPads = 4;
