/*
 * Integer and rounding arithmetic that places the 4:3 picture on a surface and finds which window
 * scales fit the desktop.
 */
#include "app/screen_geometry.h"

#include "core/window.h"

#include <cmath>

bool operator==(const PixelBox& a, const PixelBox& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

PixelBox pictureBox(int width, int height) {
    // Starts as the whole surface, then one side shrinks. For 1920 by 1080, 921600 > 691200, so
    // the width becomes 1440 and x 240.
    PixelBox box{0, 0, width, height};
    // Compared across, so that nothing is rounded: width / height against 4 / 3.
    if (width * WindowHeight > height * WindowWidth)
        box.width = height * WindowWidth / WindowHeight;
    else
        box.height = width * WindowHeight / WindowWidth;
    box.x = (width - box.width) / 2;
    box.y = (height - box.height) / 2;
    return box;
}

int scaledLength(int length, int scale, double pixelsPerUnit) {
    return static_cast<int>(std::lround(length * scale * pixelsPerUnit));
}

int largestScale(int areaWidth, int areaHeight, int frameWidth, int frameHeight,
                 double pixelsPerUnit) {
    int scale = 1;
    // Tests the next scale up, so 1 is returned even where it does not fit. An area of 1920 by
    // 1040 without a frame gives 2: 1280 by 960 fits, 1440 high does not.
    while (scaledLength(WindowWidth, scale + 1, pixelsPerUnit) + frameWidth <= areaWidth &&
           scaledLength(WindowHeight, scale + 1, pixelsPerUnit) + frameHeight <= areaHeight)
        ++scale;
    return scale;
}
