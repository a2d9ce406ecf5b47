#pragma once
// A fresh folder under /tmp for a test's files, removed with everything in it.

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <vector>

class ScratchFolder
{
public:
    ScratchFolder()
    {
        char pattern[] = "/tmp/patchdesk-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~ScratchFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        DIR* dir = opendir(path.c_str());
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
        std::sort(names.begin(), names.end());  // the folder's own order is the file system's
        return names;
    }
    std::string path;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
