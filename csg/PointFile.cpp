#include "PointFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

// Thousandths of a unit: the digits a reader can use, without the noise of corners computed from
// planes (52.00000000000001).
void AppendNumber(std::string& text, double value) {
    char digits[32];
    // Adding zero turns a negative zero into a plain one.
    const double rounded = std::round(value * 1000.0) / 1000.0 + 0.0;
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, rounded);
    text.append(digits, result.ptr);
}

} // namespace

std::string PointFile::Text(const std::vector<Vector3>& points) {
    std::string text;
    for (const Vector3& p : points) {
        AppendNumber(text, p.x);
        text += ' ';
        AppendNumber(text, p.y);
        text += ' ';
        AppendNumber(text, p.z);
        text += '\n';
    }
    return text;
}

bool PointFile::Write(const std::filesystem::path& path, const std::vector<Vector3>& points,
                      std::string& error) {
    const std::string text = Text(points);
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) {
        error = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

bool PointFile::Remove(const std::filesystem::path& path, std::string& error) {
    // unlink rather than a general remove: a folder of that name is no point file of ours.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
