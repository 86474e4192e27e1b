// A stand-in for the offline speech program, put where the real one would
// be installed. It appends its arguments to args.log beside itself (one run
// a line, arguments separated by 0x1F) and does what mode.txt beside itself
// says: speak (the default: a tone a character long, into the file of
// --output-filename=), fail (two lines, the second "Error: bad model", exit
// 3), silent (exit 1 and say nothing), nothing (exit 0, write nothing) or
// crash. It keeps LD_LIBRARY_PATH in library-path.txt.
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace {

std::string Folder(const char* self)
{
    std::string path = self;
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

void Put16(std::string& out, uint32_t v)
{
    out += char(v & 255);
    out += char((v >> 8) & 255);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

bool WriteWav(const std::string& path, size_t samples)
{
    const uint32_t rate = 22050;
    std::string wav = "RIFF";
    Put32(wav, uint32_t(36 + samples * 2));
    wav += "WAVEfmt ";
    Put32(wav, 16);
    Put16(wav, 1);
    Put16(wav, 1);
    Put32(wav, rate);
    Put32(wav, rate * 2);
    Put16(wav, 2);
    Put16(wav, 16);
    wav += "data";
    Put32(wav, uint32_t(samples * 2));
    for (size_t i = 0; i < samples; i++)
        Put16(wav, uint16_t(int16_t(8000 * std::sin(2 * 3.14159265358979 * 330 * double(i) / rate))));
    std::ofstream file(path, std::ios::binary);
    file << wav;
    return bool(file);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = Folder(argv[0]);
    {
        std::ofstream log(folder + "/args.log", std::ios::app | std::ios::binary);
        for (int i = 1; i < argc; i++) log << (i > 1 ? "\x1f" : "") << argv[i];
        log << "\n";
        // Where it was told its libraries are.
        const char* libraries = std::getenv("LD_LIBRARY_PATH");
        std::ofstream(folder + "/library-path.txt", std::ios::binary) << (libraries ? libraries : "");
    }
    std::string mode = "speak";
    std::ifstream modeFile(folder + "/mode.txt");
    if (modeFile) std::getline(modeFile, mode);
    if (mode == "fail") {
        std::printf("Loading the model\nError: bad model\n");
        return 3;
    }
    if (mode == "silent") return 1;
    if (mode == "nothing") return 0;
    if (mode == "crash") {
        std::fflush(stdout);
#ifdef _WIN32
        // The code Windows gives a program that read where it mustn't.
        ExitProcess(0xC0000005u);
#else
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
#endif
        return 0;
    }
    std::string output;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a.rfind("--output-filename=", 0) == 0) output = a.substr(18);
    }
    const std::string text = argc > 1 ? argv[argc - 1] : "";
    if (output.empty() || !WriteWav(output, 441 * (text.size() + 1))) {
        std::printf("Error: couldn't write %s\n", output.c_str());
        return 2;
    }
    return 0;
}
