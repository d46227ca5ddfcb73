#pragma once
#include <vector>

// The colour buffer GL is drawing into (GL_BACK of the hidden window), read
// back as 8-bit RGB rows from the bottom up.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// The lower-left `width` x `height` pixels of the back buffer.
Picture readPicture(int width, int height);
// A part of a picture, in fractions of its width and height from its
// lower-left corner.
struct Region {
    double left = 0.0;
    double bottom = 0.0;
    double right = 1.0;
    double top = 1.0;
};

// Share of the pixels (0 to 1) in `region` that are not the clear colour,
// black; 0 for a region without pixels.
double drawnShare(const Picture& picture, const Region& region = Region());
// Share of the pixels (0 to 1) in `region` that show the sky: blue above
// both red and green; 0 for a region without pixels.
double skyShare(const Picture& picture, const Region& region = Region());
// Share of pixels (0 to 1) whose largest channel difference exceeds `delta`;
// the pictures must have the same size.
double differingShare(const Picture& a, const Picture& b, int delta);
