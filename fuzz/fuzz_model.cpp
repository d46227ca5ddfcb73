// libFuzzer target: any bytes, written to a .obj file and read by readModel
// (Assimp with no post-processing, then the game's own checks: normals
// present, triangles only, indices inside the mesh), the GL-free half of
// importModel. Whatever Assimp makes of the bytes, the game must either
// refuse the file with a std::runtime_error or get arrays it can upload and
// draw safely: three floats per position, a normal for each, triangles whose
// indices all name a vertex, no texture coordinates. A file holding no mesh
// is refused by the world assembly (requireModelMeshes).
//
// Debian's libassimp is not instrumented and leaks a little inside itself:
// run with ASAN_OPTIONS=detect_leaks=0 (scripts/fuzz.sh does).
//
// Assimp's OBJ reader allocates and fills a 16 MiB read buffer for every
// file. Under AddressSanitizer an allocation that large is a fresh mapping
// each time, and its page faults alone held this target to about 4 inputs a
// second. So this target replaces operator new and delete: requests of
// LargeRequest bytes or more are served from blocks kept for reuse (the
// sanitizer cannot watch inside those; they are only ever Assimp's read
// buffers), every other one goes to the sanitizer's malloc and free, which
// check them as before (only new/delete mismatches go unseen).
#include "gfx/MeshArrays.h"
#include "gfx/ModelImport.h"
#include "tools/support/ReplacedNew.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

namespace {

std::string folder;    // private to this process
std::string modelPath; // rewritten for every input

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void removeFolder() { std::filesystem::remove_all(folder); }

constexpr std::size_t LargeRequest = std::size_t(4) << 20;
constexpr int BlockSlots = 8;

struct Block {
    void* memory = nullptr;
    std::size_t size = 0;
};
std::mutex blocksLock;
Block inUse[BlockSlots]; // large blocks handed out
Block spare[BlockSlots]; // large blocks given back, kept for the next request

} // namespace

void* replacedNewAllocate(std::size_t size)
{
    if (size >= LargeRequest) {
        std::lock_guard<std::mutex> hold(blocksLock);
        for (Block& block : spare) {
            if (block.memory != nullptr && block.size == size) {
                for (Block& slot : inUse)
                    if (slot.memory == nullptr) {
                        slot = block;
                        block = Block();
                        return slot.memory;
                    }
            }
        }
    }
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    if (size >= LargeRequest) {
        std::lock_guard<std::mutex> hold(blocksLock);
        for (Block& slot : inUse)
            if (slot.memory == nullptr) {
                slot = Block{memory, size};
                break;
            }
    }
    return memory;
}

void replacedNewRelease(void* memory) noexcept
{
    if (memory == nullptr)
        return;
    {
        std::lock_guard<std::mutex> hold(blocksLock);
        for (Block& slot : inUse) {
            if (slot.memory != memory)
                continue;
            for (Block& keep : spare)
                if (keep.memory == nullptr) {
                    keep = slot;
                    slot = Block();
                    return;
                }
            slot = Block(); // no room to keep it
            break;
        }
    }
    std::free(memory);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvolley-fuzz-model-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    folder = pattern;
    modelPath = folder + "/model.obj";
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(modelPath.c_str(), "wb");
    check(file != nullptr);
    check(std::fwrite(data, 1, size, file) == size);
    check(std::fclose(file) == 0);

    std::vector<MeshArrays> meshes;
    try {
        meshes = readModel(modelPath);
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const MeshArrays& mesh : meshes) {
        check(mesh.positions.size() % 3 == 0);
        check(mesh.normals.size() == mesh.positions.size());
        check(mesh.uvs.empty());
        check(mesh.indices.size() % 3 == 0);
        const std::size_t vertices = mesh.positions.size() / 3;
        for (const std::uint32_t index : mesh.indices)
            check(index < vertices);
    }
    return 0;
}
