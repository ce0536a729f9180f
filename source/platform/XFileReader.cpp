/*
 * Parses the bytes of a text .X file into an XFileScene by recursive descent. The fixed 16-byte
 * header is checked first; then one Reader walks the tokens after it, with a method for each kind
 * of object that calls others for the objects nested inside. Frames, meshes and materials go into
 * flat lists in one scene and refer to each other by index, so nesting in the file becomes parent
 * numbers. Counts and indices are checked against each other as they are read, and Flatten relies
 * on this when it indexes the lists without checks of its own.
 */
#include "XFileReader.h"

#include "XFileTokens.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// Deep enough for any exporter's hierarchy, shallow enough that a file of braces cannot use up
// the stack.
constexpr int DeepestFrame = 64;

// The header is four fields of four characters: "xof 0303txt 0032" splits into "xof ", "0303",
// "txt " and "0032". Any four digits pass as the version, and neither it nor the float size is
// handed on, so they do not change how the rest is read.
void CheckHeader(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                                std::min<std::size_t>(bytes.size(), 16));
    auto refuse = [&](const std::string& why) { throw XFileError(fileName + ":1: " + why); };
    // The length test must come first: the substr calls further down throw an out_of_range of
    // their own when they start past the end of a shorter view.
    if (head.size() < 16 || head.substr(0, 4) != "xof ") {
        refuse("not a .X file: it does not start with \"xof \"");
    }
    const std::string_view version = head.substr(4, 4);
    const std::string_view format = head.substr(8, 4);
    const std::string_view floatSize = head.substr(12, 4);
    if (!std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        refuse("expected a version of four digits after \"xof \", found \"" + std::string(version) + "\"");
    }
    // The binary and compressed formats are picked out before the general test so that their
    // message can say what to do about the file.
    if (format == "bin ") {
        refuse("a binary .X file; only text .X files are read (save it as text)");
    }
    if (format == "tzip" || format == "bzip") {
        refuse("a compressed .X file; only uncompressed text .X files are read (save it as text)");
    }
    if (format != "txt ") {
        refuse("expected the format \"txt \" after the version, found \"" + std::string(format) + "\"");
    }
    if (floatSize != "0032" && floatSize != "0064") {
        refuse("expected the float size \"0032\" or \"0064\", found \"" + std::string(floatSize) + "\"");
    }
}

// Exporters write a path's backslashes doubled, as C does; a run of them is one separator.
std::string OneBackslashEach(const std::string& file) {
    std::string out;
    for (char c : file) {
        // Comparing with the last character kept, not the last one read, shrinks a run of any
        // length to one; a path with single backslashes comes out unchanged.
        if (c != '\\' || out.empty() || out.back() != '\\') {
            out += c;
        }
    }
    return out;
}

// Each Read method for an object starts with the current token on the object's kind and ends just
// past its closing brace, which is what lets the loops here test the next token straight away. A
// Reader is good for one Read, since that moves the scene out.
class Reader {
  public:
    Reader(std::string_view text, const std::string& fileName) : t(text, fileName) {}

    XFileScene Read() {
        while (!t.Is(XToken::End)) {
            // Template declarations are stepped over: the layouts this reader accepts are fixed in
            // its methods, whatever a file declares.
            if (t.IsName("template")) {
                t.Next();
                t.TakeName("the template's name");
                t.SkipTemplateBody();
            } else if (t.IsName("Header")) {
                ReadHeaderObject();
            } else if (t.IsName("Material")) {
                // The index returned is not needed here. The material is in the scene and, if it
                // has a name, can be referenced by the material lists of later meshes.
                ReadMaterial();
            } else if (t.IsName("Mesh")) {
                ReadMesh(XFileFrame::NoParent);
            } else if (t.IsName("Frame")) {
                ReadFrame(XFileFrame::NoParent, 1);
            } else {
                t.Fail("a Frame, a Mesh, a Material or a template");
            }
        }
        if (scene.meshes.empty()) {
            t.Fail("a Mesh");
        }
        // scene is a member, so a plain return would copy all its lists; the move hands them over.
        return std::move(scene);
    }

  private:
    // Takes the object's kind, its optional name and its opening brace (and the class id some
    // exporters write after it); returns the name, empty when there is none.
    std::string Open(std::string_view openingBrace) {
        t.Next();
        std::string name;
        if (t.Is(XToken::Name)) {
            // The token is known to be a name here, so the description for an error message can
            // stay empty.
            name = t.TakeName("");
        }
        t.Take(XToken::OpenBrace, openingBrace);
        if (t.Is(XToken::Guid)) {
            t.Next();
        }
        return name;
    }

    void Close(std::string_view closingBrace) {
        t.SkipSemicolons();
        t.Take(XToken::CloseBrace, closingBrace);
    }

    // COUNT elements read by `element(i)`, separated by commas, the last followed by a
    // semicolon. A file that holds more or fewer than it says fails at the separator.
    template <typename Element>
    void ReadList(std::uint32_t count, std::string_view one, std::string_view many, Element element) {
        for (std::uint32_t i = 0; i < count; ++i) {
            element(i);
            // The separator comes on top of the semicolons an element ends with itself. Two
            // vertices read "0;0;0;,1;0;0;;": the comma parts them and the final semicolon closes
            // the list. A count of 0 would take no token at all, not even a semicolon, but every
            // caller passes at least 1.
            if (i + 1 < count) {
                if (!t.Is(XToken::Comma)) {
                    t.Fail("',' before " + std::string(one) + " " + std::to_string(i + 2) + " of " +
                           std::to_string(count));
                }
            } else if (!t.Is(XToken::Semicolon)) {
                t.Fail("';' after the last of " + std::to_string(count) + " " + std::string(many));
            }
            t.Next();
        }
    }

    // Reserving by a count the file states would let a few bytes ask for gigabytes: at most as
    // many as the rest of the file could hold, each element taking `leastBytes`.
    template <typename List> void Reserve(List& list, std::size_t count, std::size_t leastBytes) {
        // With 600 bytes left and a stated count of a billion, elements of at least 6 bytes get
        // room for 101. This is no limit on the list, which still grows as elements are really
        // read.
        list.reserve(std::min(count, t.Remaining() / leastBytes + 1));
    }

    // Members of a template end with a semicolon, a structure's members included.
    float Member(std::string_view what) {
        const float f = t.TakeFloat(what);
        t.Take(XToken::Semicolon, "';' after the number");
        return f;
    }

    std::array<float, 3> Vector() {
        std::array<float, 3> v;
        v[0] = Member("a vector's x");
        v[1] = Member("a vector's y");
        v[2] = Member("a vector's z");
        return v;
    }

    void ReadHeaderObject() {
        Open("'{' opening the Header");
        for (const char* what :
             {"the Header's major version", "the Header's minor version", "the Header's flags"}) {
            t.TakeCount(what);
            t.Take(XToken::Semicolon, "';' after the number");
        }
        Close("'}' closing the Header");
    }

    // Returns the material's index in the scene; a named one can be referenced from now on.
    std::size_t ReadMaterial() {
        const std::string name = Open("'{' opening the Material");
        XFileMaterial m;
        for (float& c : m.faceColor) {
            c = Member("a colour value of the material's RGBA face colour");
        }
        // The colour is a structure, so its own semicolon follows that of its last member:
        // "1;1;1;1;;". The power below is a plain number and has just one.
        t.Take(XToken::Semicolon, "';' after the face colour");
        m.power = Member("the material's specular power");
        for (float& c : m.specular) {
            c = Member("a colour value of the material's RGB specular colour");
        }
        t.Take(XToken::Semicolon, "';' after the specular colour");
        for (float& c : m.emissive) {
            c = Member("a colour value of the material's RGB emissive colour");
        }
        t.Take(XToken::Semicolon, "';' after the emissive colour");
        t.SkipSemicolons();
        if (t.IsName("TextureFilename")) {
            Open("'{' opening the TextureFilename");
            m.textureFile = OneBackslashEach(t.TakeString("the texture's file name in quotes"));
            t.Take(XToken::Semicolon, "';' after the file name");
            Close("'}' closing the TextureFilename");
        }
        Close("a TextureFilename or '}' closing the Material");
        scene.materials.push_back(std::move(m));
        // Taken after the push, so it is the new material's place; materials are never removed, so
        // it stays valid.
        const std::size_t index = scene.materials.size() - 1;
        if (!name.empty()) {
            named.emplace_back(name, index);
        }
        return index;
    }

    // { Name }: the latest material of that name before it.
    std::size_t ReadMaterialReference() {
        t.Next();
        if (!t.Is(XToken::Name)) {
            t.Fail("the name of a material");
        }
        // Searching from the back finds the latest of several materials with one name. Materials
        // written inside earlier meshes' lists count too, since ReadMaterial records them wherever
        // it is called.
        const auto found = std::find_if(named.rbegin(), named.rend(),
                                        [&](const auto& entry) { return entry.first == t.Text(); });
        // Relies on Fail not returning, as found->second would otherwise be read at the end of the
        // search.
        if (found == named.rend()) {
            t.Fail("the name of a material given before");
        }
        t.Next();
        if (t.Is(XToken::Guid)) {
            t.Next();
        }
        t.Take(XToken::CloseBrace, "'}' closing the reference to a material");
        return found->second;
    }

    void ReadFrame(std::size_t parent, int depth) {
        // Frames at the top level have depth 1, so 64 nested frames are read and the 65th is
        // refused before anything is stored for it.
        if (depth > DeepestFrame) {
            t.Fail("at most " + std::to_string(DeepestFrame) + " frames one inside another");
        }
        const std::size_t frame = scene.frames.size();
        // The frame is added before its contents are read, so a parent always has a lower index
        // than its children; Flatten multiplies the transforms in that order. Its place is kept as
        // an index because frames nested inside grow the vector and can move its elements. Without
        // a matrix the transform stays the identity.
        scene.frames.push_back({parent, XIdentity});
        Open("'{' opening the Frame");
        bool transformRead = false;
        for (t.SkipSemicolons(); !t.Is(XToken::CloseBrace); t.SkipSemicolons()) {
            // The matrix may also come after child frames or meshes, as they store just this
            // frame's index. A second matrix falls through to the error.
            if (t.IsName("FrameTransformMatrix") && !transformRead) {
                Open("'{' opening the FrameTransformMatrix");
                XMatrix m;
                ReadList(16, "matrix value", "matrix values",
                         [&](std::uint32_t i) { m[i] = t.TakeFloat("a value of the frame's 4x4 matrix"); });
                Close("'}' closing the FrameTransformMatrix");
                scene.frames[frame].transform = m;
                transformRead = true;
            } else if (t.IsName("Frame")) {
                ReadFrame(frame, depth + 1);
            } else if (t.IsName("Mesh")) {
                ReadMesh(frame);
            } else {
                t.Fail(transformRead ? "a Frame, a Mesh or '}' closing the frame"
                                     : "a FrameTransformMatrix, a Frame, a Mesh or '}' closing the frame");
            }
        }
        t.Next();
    }

    void ReadMesh(std::size_t frame) {
        XFileMesh mesh;
        mesh.frame = frame;
        Open("'{' opening the Mesh");
        const std::uint32_t vertices = t.TakeCount("the mesh's vertex count", 1);
        t.Take(XToken::Semicolon, "';' after the vertex count");
        // The shortest vector, "0;0;0;", takes 6 bytes; the shortest face below, "3;0,0,0;", takes
        // 8, and a corner with its separator 2.
        Reserve(mesh.positions, vertices, 6);
        ReadList(vertices, "vertex", "vertices", [&](std::uint32_t) { mesh.positions.push_back(Vector()); });

        const std::uint32_t faces = t.TakeCount("the mesh's face count", 1);
        t.Take(XToken::Semicolon, "';' after the face count");
        Reserve(mesh.faceSizes, faces, 8);
        // Widened before multiplying, so that a large face count does not wrap in 32 bits where
        // size_t is wider.
        Reserve(mesh.faceCorners, std::size_t(faces) * 3, 2);
        ReadList(faces, "face", "faces", [&](std::uint32_t) {
            const std::uint32_t corners = t.TakeCount("the corner count of a face", 3);
            t.Take(XToken::Semicolon, "';' after the corner count");
            mesh.faceSizes.push_back(corners);
            ReadList(corners, "corner", "corners", [&](std::uint32_t) {
                // The vertex count is at least 1, so subtracting 1 cannot wrap, and the largest
                // index allowed is the last vertex.
                mesh.faceCorners.push_back(t.TakeCount("a vertex index", 0, vertices - 1));
            });
        });

        bool normals = false, uv = false, materials = false;
        // The three optional lists may come in any order, each at most once. They are read after
        // the faces because their own counts are checked against the vertices and faces already
        // stored.
        for (t.SkipSemicolons(); !t.Is(XToken::CloseBrace); t.SkipSemicolons()) {
            if (t.IsName("MeshNormals") && !normals) {
                ReadNormals(mesh);
                normals = true;
            } else if (t.IsName("MeshTextureCoords") && !uv) {
                ReadTextureCoords(mesh);
                uv = true;
            } else if (t.IsName("MeshMaterialList") && !materials) {
                ReadMaterialList(mesh);
                materials = true;
            } else {
                // A list given twice would leave it open which one the mesh means.
                std::string expected;
                // Names just the lists that could still come: after MeshNormals the message asks
                // for "MeshTextureCoords, MeshMaterialList or '}' closing the mesh", and after all
                // three for the brace alone.
                for (const auto& [given, name] :
                     {std::pair{normals, "MeshNormals"}, std::pair{uv, "MeshTextureCoords"},
                      std::pair{materials, "MeshMaterialList"}}) {
                    if (!given) {
                        expected += std::string(expected.empty() ? "" : ", ") + name;
                    }
                }
                t.Fail(expected + (expected.empty() ? "" : " or ") + "'}' closing the mesh");
            }
        }
        t.Next();
        scene.meshes.push_back(std::move(mesh));
    }

    // Normals have their own indices but must repeat the mesh's faces corner for corner. That
    // keeps normalCorners parallel to faceCorners, so Flatten can use one position for both.
    void ReadNormals(XFileMesh& mesh) {
        Open("'{' opening the MeshNormals");
        const std::uint32_t count = t.TakeCount("the normal count", 1);
        t.Take(XToken::Semicolon, "';' after the normal count");
        Reserve(mesh.normals, count, 6);
        ReadList(count, "normal", "normals", [&](std::uint32_t) { mesh.normals.push_back(Vector()); });

        const auto faces = static_cast<std::uint32_t>(mesh.faceSizes.size());
        t.TakeExactCount("the normals' face count, as many as the mesh has faces", faces);
        t.Take(XToken::Semicolon, "';' after the face count");
        // This size comes from corners already read, not from a stated count, so it needs no limit
        // by the bytes left.
        mesh.normalCorners.reserve(mesh.faceCorners.size());
        ReadList(faces, "face", "faces", [&](std::uint32_t face) {
            const std::uint32_t corners = mesh.faceSizes[face];
            t.TakeExactCount("the corner count of the mesh's face", corners);
            t.Take(XToken::Semicolon, "';' after the corner count");
            ReadList(corners, "corner", "corners", [&](std::uint32_t) {
                mesh.normalCorners.push_back(t.TakeCount("a normal index", 0, count - 1));
            });
        });
        Close("'}' closing the MeshNormals");
    }

    void ReadTextureCoords(XFileMesh& mesh) {
        Open("'{' opening the MeshTextureCoords");
        const auto vertices = static_cast<std::uint32_t>(mesh.positions.size());
        t.TakeExactCount("the texture coordinate count, as many as the mesh has vertices", vertices);
        t.Take(XToken::Semicolon, "';' after the count");
        mesh.uv.reserve(vertices);
        ReadList(vertices, "coordinate pair", "coordinate pairs", [&](std::uint32_t) {
            const float u = Member("a texture coordinate u");
            const float v = Member("a texture coordinate v");
            mesh.uv.push_back({u, v});
        });
        Close("'}' closing the MeshTextureCoords");
    }

    void ReadMaterialList(XFileMesh& mesh) {
        Open("'{' opening the MeshMaterialList");
        const std::uint32_t materials = t.TakeCount("the material count", 1);
        t.Take(XToken::Semicolon, "';' after the material count");
        // One index for every face, or a single one that holds for all of them.
        const auto faces = static_cast<std::uint32_t>(mesh.faceSizes.size());
        // For a mesh of 12 faces, a stated 1 is taken as 1, while any other number is checked
        // against 12, so 5 is refused.
        const std::uint32_t indices = t.Is(XToken::Integer) && t.Text() == "1" ? 1 : faces;
        t.TakeExactCount(faces == 1 ? "the face index count" : "the face index count (1 or one per face)",
                         indices);
        t.Take(XToken::Semicolon, "';' after the face index count");
        mesh.faceMaterials.reserve(faces);
        ReadList(indices, "face's material index", "faces' material indices", [&](std::uint32_t) {
            mesh.faceMaterials.push_back(t.TakeCount("a material index", 0, materials - 1));
        });
        // Spreads a single index over all faces, so faceMaterials has one entry per face either
        // way; a full list already has that size and is left alone. At least one index has been
        // read by now, so front() exists.
        mesh.faceMaterials.resize(faces, mesh.faceMaterials.front());
        // The face indices were checked against the stated count before any material was seen.
        // Reading exactly that many here makes each of them a valid place in mesh.materials.
        for (std::uint32_t i = 0; i < materials; ++i) {
            t.SkipSemicolons();
            if (t.IsName("Material")) {
                mesh.materials.push_back(ReadMaterial());
            } else if (t.Is(XToken::OpenBrace)) {
                // A reference stores the index of the existing material, so meshes that share it
                // by name end up in the same subset in Flatten, while a material written out twice
                // is added twice.
                mesh.materials.push_back(ReadMaterialReference());
            } else {
                t.Fail("material " + std::to_string(i + 1) + " of " + std::to_string(materials) +
                       ": a Material or a reference { Name }");
            }
        }
        Close("'}' closing the MeshMaterialList after its " + std::to_string(materials) + " materials");
    }

    XFileTokens t;
    XFileScene scene;
    std::vector<std::pair<std::string, std::size_t>> named; // materials by name, in the file's order
};

} // namespace

XFileScene ReadXFile(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    CheckHeader(bytes, fileName);
    // CheckHeader has made sure of 16 bytes, without which this subtraction would wrap. The view
    // does not copy, so the bytes must stay in place until Read returns.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + 16, bytes.size() - 16);
    return Reader(text, fileName).Read();
}

} // namespace platform
