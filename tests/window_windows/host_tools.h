// The tools of the computer Wine runs on (tesseract, pdftoppm), run from a
// Windows test as independent readers of what the program drew and wrote.
#pragma once
#include <filesystem>
#include <string>

namespace qvtest {

// The host's own path of a Windows path; "" when this isn't Wine.
std::string HostPath(const std::filesystem::path& path);

// Runs a command line of the host's shell, its output into work/host.txt,
// and waits up to seconds for it to end: its exit status, or -1 when it
// couldn't start or didn't end. Paths in it are single-quoted host paths.
int RunOnHost(const std::string& command, const std::filesystem::path& work, double seconds);

// The text tesseract reads on a PNG picture, "" when it can't be read here.
std::string ReadPictureText(const std::filesystem::path& png, const std::filesystem::path& work);

// The words tests/window/ocr_words.py reads on part of a PNG screenshot
// (made dark on light and scaled up first), joined by spaces in its order;
// "" when they can't be read here.
std::string ReadScreenshotWords(const std::filesystem::path& png, int left, int top, int right, int bottom,
    const std::filesystem::path& work);

// The text tesseract reads on the first page of a PDF drawn by poppler at
// 150 dots per inch, "" when it can't be read here.
std::string ReadPdfPageText(const std::filesystem::path& pdf, const std::filesystem::path& work);

} // namespace qvtest
