// make_icon <output-root>: writes the game's icon in each size of
// GameIconSizes as <output-root>/<N>x<N>/apps/brimvolley.png, laid out like
// the desktop's hicolor icon theme.
#include "tools/assets/GameIcon.h"
#include "tools/assets/PngWriter.h"
#include "tools/support/WriteFile.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_icon <output-root>" << std::endl;
        return 2;
    }
    try {
        for (const int size : GameIconSizes) {
            const std::string side = std::to_string(size);
            const std::filesystem::path folder = std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
            std::filesystem::create_directories(folder);
            writeFileBytes((folder / "brimvolley.png").string(), encodePng(size, size, gameIconPixels(size)));
        }
    } catch (const std::exception& e) {
        std::cerr << "make_icon: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
