/*
 * Collects flat polygons as triangles and writes them out as OBJ text. addFace checks a polygon,
 * turns it outwards and stores it in the object begun last, so beginObject has to come first. text
 * then numbers each distinct formatted position and normal, so corners that round to the same
 * digits share one index.
 */
#include "tools/assets/ObjModel.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

// Relative to the polygon's size (its largest distance from its centre).
constexpr double DegenerateArea = 1e-9;
constexpr double PlanarDistance = 1e-4;

// Formats three numbers; values that round to zero are written as zero
// (never "-0.000").
std::string triple(const glm::dvec3& v, int decimals)
{
    // Half a unit of the last written digit: with 3 decimals it is 0.0005, so -0.0004 becomes 0.
    const double snap = 0.5 * std::pow(10.0, -decimals);
    double c[3] = {v.x, v.y, v.z};
    for (double& x : c)
        if (std::abs(x) < snap)
            x = 0.0;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.*f %.*f %.*f", decimals, c[0], decimals, c[1], decimals, c[2]);
    return buffer;
}

// Index of `key` in `table`, adding it (and a line to `out`) when new.
std::size_t indexOf(std::map<std::string, std::size_t>& table, const std::string& key, const char* prefix,
                    std::string& out)
{
    // The key is the formatted text, not the raw numbers, so tiny rounding differences between
    // touching faces do not create extra vertices.
    const auto found = table.find(key);
    if (found != table.end())
        return found->second;
    const std::size_t index = table.size() + 1; // OBJ indices start at 1
    table.emplace(key, index);
    out += prefix;
    out += key;
    out += '\n';
    return index;
}

} // namespace

void ObjModel::beginObject(const std::string& name) { objects.push_back(Object{name, {}}); }

void ObjModel::addFace(const std::vector<glm::dvec3>& corners, const glm::dvec3& outward)
{
    if (objects.empty())
        throw std::logic_error("addFace before beginObject");
    if (corners.size() < 3)
        throw std::logic_error("a face needs three corners");

    // Newell's normal, robust for any planar polygon.
    glm::dvec3 normal(0.0);
    glm::dvec3 centre(0.0);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::dvec3& a = corners[i];
        const glm::dvec3& b = corners[(i + 1) % corners.size()];
        // The summed vector is as long as twice the polygon's area, which is why it is compared
        // with the size squared below: the test then works at any scale.
        normal += glm::dvec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
        centre += a;
    }
    centre /= double(corners.size());
    double size = 0.0;
    for (const glm::dvec3& c : corners)
        size = std::max(size, glm::length(c - centre));
    // Also catches corners that all coincide, where both sides are 0, before normalize would
    // divide by zero.
    if (glm::length(normal) <= DegenerateArea * size * size)
        throw std::logic_error("degenerate face");
    normal = glm::normalize(normal);
    for (const glm::dvec3& c : corners)
        if (std::abs(glm::dot(c - centre, normal)) > PlanarDistance * size)
            throw std::logic_error("face is not planar");

    std::vector<glm::dvec3> ordered(corners);
    if (glm::dot(normal, outward) < 0.0) {
        normal = -normal;
        // Reversed together with the normal, so that winding and normal keep agreeing.
        ordered.assign(corners.rbegin(), corners.rend());
    }
    // A quad gives (0, 1, 2) and (0, 2, 3). The fan covers exactly the polygon only when it is
    // convex, which is not checked here.
    for (std::size_t i = 1; i + 1 < ordered.size(); ++i)
        objects.back().triangles.push_back(Triangle{{ordered[0], ordered[i], ordered[i + 1]}, normal});
}

std::string ObjModel::text(const std::string& comment) const
{
    std::string out = "# " + comment + "\n";
    // Both tables outlive the loop over objects because OBJ indices run through the whole file;
    // starting them afresh per object would point later faces at the wrong vertices.
    std::map<std::string, std::size_t> positions;
    std::map<std::string, std::size_t> normals;
    for (const Object& object : objects) {
        out += "o " + object.name + "\n";
        std::string vertexLines;
        std::string normalLines;
        std::string faceLines;
        for (const Triangle& t : object.triangles) {
            const std::size_t n = indexOf(normals, triple(t.normal, 5), "vn ", normalLines);
            faceLines += "f";
            for (const glm::dvec3& corner : t.corners) {
                const std::size_t v = indexOf(positions, triple(corner, 3), "v ", vertexLines);
                // The empty place between the slashes is the texture coordinate, which this model
                // does not have.
                faceLines += " " + std::to_string(v) + "//" + std::to_string(n);
            }
            faceLines += "\n";
        }
        // Gathered separately so that new vertices and normals stand before the faces that refer
        // to them.
        out += vertexLines + normalLines + faceLines;
    }
    return out;
}

std::size_t ObjModel::triangleCount() const
{
    std::size_t count = 0;
    for (const Object& object : objects)
        count += object.triangles.size();
    return count;
}
