// Sine, cosine and arc tangent that give the same bits on every machine.
#pragma once

// Each is correctly rounded (the exact value's nearest double) but for a value that
// lies within about 2^-100 of a halfway point between two doubles. NaN and the
// infinities give NaN for sine and cosine; arcTangent(+-inf) is +-pi / 2.
double sine(double x);
double cosine(double x);
double arcTangent(double x);
