// make_assets <output-root>: writes the game's generated textures, height maps
// and tank models below <output-root>/texture/ and its sounds below
// <output-root>/sound/.
#include "tools/assets/AssetSet.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_assets <output-root>" << std::endl;
        return 2;
    }
    try {
        const std::vector<AssetFile> files = generateAssets();
        writeAssets(argv[1], files);
        for (const AssetFile& file : files)
            std::cout << file.path << " (" << file.bytes.size() << " bytes)" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "make_assets: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
