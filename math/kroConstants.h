#ifndef KRO_CONSTANTS_H
#define KRO_CONSTANTS_H

// π to the precision of a double, for the conversions between degrees and radians that the
// scene, the demo and the window each make.
constexpr double kroPi = 3.14159265358979323846;

#endif
