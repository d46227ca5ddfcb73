#pragma once
#include <glm/vec3.hpp>

#include <cstddef>
#include <string>
#include <vector>

// A Wavefront OBJ model under construction: named objects made of flat-shaded
// triangles. Each object becomes one mesh when Assimp reads the file.
// Coordinates are whatever the caller uses (the tank is built in centimetres).
class ObjModel {
public:
    // Starts a new object ("o name"); later faces belong to it.
    void beginObject(const std::string& name);

    // Adds a planar convex polygon, corners in order around it (at least
    // three). It is written as a fan of triangles that all carry the polygon's
    // unit normal, turned to point along `outward` (dot product > 0); the
    // winding is made counter-clockwise seen from that side. Throws
    // std::logic_error for a degenerate or non-planar polygon or when no
    // object was begun.
    void addFace(const std::vector<glm::dvec3>& corners, const glm::dvec3& outward);

    // The OBJ text: `comment` as a leading "#" line, then per object its
    // "o" line, the positions and normals it adds and its "f v//vn" faces.
    // Positions are written with 3 decimals, normals with 5; indices are
    // shared across the file. The same model always gives the same text.
    std::string text(const std::string& comment) const;

    std::size_t objectCount() const { return objects.size(); }
    std::size_t triangleCount() const;

private:
    struct Triangle {
        glm::dvec3 corners[3];
        glm::dvec3 normal;
    };
    struct Object {
        std::string name;
        std::vector<Triangle> triangles;
    };
    std::vector<Object> objects;
};
