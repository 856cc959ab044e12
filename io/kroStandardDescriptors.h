#ifndef KRO_STANDARD_DESCRIPTORS_H
#define KRO_STANDARD_DESCRIPTORS_H

// Makes sure that descriptors 0, 1 and 2 are open, before anything else opens one: a program
// started with one of them closed (">&-") would otherwise hand its number to the next file it
// opens, and a message or a picture meant for the terminal would go into that file, or into the
// X connection. Each closed one is opened on /dev/null the wrong way round, standard input for
// writing and the others for reading, so that using it still fails with "Bad file descriptor"
// as the closed descriptor would have. False when /dev/null cannot be opened; the program can
// then not run safely.
bool kroOpenStandardDescriptors();

#endif
