// The engine reads top-down: a folder includes only its own headers and those of the
// folders below it, and no two modules include each other, directly or round a longer
// cycle. A module is a header with the sources of its name ("locate/Bands" is
// Bands.h and Bands.cpp); tests are left out.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders of the engine, lowest first.
const std::vector<std::string> Layers = {"geometry", "meter", "image", "glyph", "letters", "locate"};

// Module -> the modules whose headers it includes.
using Graph = std::map<std::string, std::set<std::string>>;

std::string ModuleOf(const fs::path& pathUnderEngine) {
    return fs::path(pathUnderEngine).replace_extension().generic_string();
}

bool IsTest(const fs::path& path) {
    const std::string stem = path.stem().string();
    return stem.size() >= 5 && stem.compare(stem.size() - 5, 5, "_test") == 0;
}

Graph EngineIncludes() {
    const fs::path engine = fs::path(QENTA_SOURCE_DIR) / "engine";
    const std::string prefix = "#include \"engine/";
    Graph graph;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(engine)) {
        const fs::path& path = entry.path();
        if ((path.extension() != ".h" && path.extension() != ".cpp") || IsTest(path)) continue;
        const std::string module = ModuleOf(fs::relative(path, engine));
        std::set<std::string>& includes = graph[module];
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            if (line.compare(0, prefix.size(), prefix) != 0) continue;
            const std::string included =
                ModuleOf(line.substr(prefix.size(), line.find('"', prefix.size()) - prefix.size()));
            if (included != module) includes.insert(included);
        }
    }
    return graph;
}

int LayerOf(const std::string& module) {
    const std::string folder = module.substr(0, module.find('/'));
    for (std::size_t i = 0; i < Layers.size(); ++i)
        if (Layers[i] == folder) return static_cast<int>(i);
    return -1;
}

// The modules that lie on a cycle with another, as groups that reach each other
// (strongly connected components of more than one module, by Tarjan's method).
class Cycles {
public:
    explicit Cycles(const Graph& graph) : graph_(graph) {
        for (const auto& [module, includes] : graph_)
            if (index_.count(module) == 0) Visit(module);
    }
    std::vector<std::set<std::string>> groups() const { return groups_; }

private:
    void Visit(const std::string& v) {
        index_[v] = low_[v] = next_++;
        stack_.push_back(v);
        onStack_.insert(v);
        const auto found = graph_.find(v);
        if (found != graph_.end()) {
            for (const std::string& w : found->second) {
                if (index_.count(w) == 0) {
                    Visit(w);
                    low_[v] = std::min(low_[v], low_[w]);
                } else if (onStack_.count(w) != 0) {
                    low_[v] = std::min(low_[v], index_[w]);
                }
            }
        }
        if (low_[v] != index_[v]) return;
        std::set<std::string> group;
        std::string w;
        do {
            w = stack_.back();
            stack_.pop_back();
            onStack_.erase(w);
            group.insert(w);
        } while (w != v);
        if (group.size() > 1) groups_.push_back(group);
    }

    const Graph& graph_;
    std::map<std::string, int> index_, low_;
    std::vector<std::string> stack_;
    std::set<std::string> onStack_;
    int next_ = 0;
    std::vector<std::set<std::string>> groups_;
};

TEST(EngineLayers, AFolderIncludesOnlyItselfAndTheFoldersBelow) {
    const Graph graph = EngineIncludes();
    ASSERT_EQ(graph.count("image/ImageBuffers"), 1u) << "no engine sources under " << QENTA_SOURCE_DIR;
    for (const auto& [module, includes] : graph) {
        ASSERT_GE(LayerOf(module), 0) << module << " lies in no layer";
        for (const std::string& included : includes)
            EXPECT_LE(LayerOf(included), LayerOf(module)) << module << " includes " << included;
    }
}

TEST(EngineLayers, NoTwoModulesIncludeEachOther) {
    const Graph graph = EngineIncludes();
    ASSERT_EQ(graph.count("image/ImageBuffers"), 1u) << "no engine sources under " << QENTA_SOURCE_DIR;
    for (const std::set<std::string>& group : Cycles(graph).groups()) {
        std::string edges;
        for (const std::string& module : group)
            for (const std::string& included : graph.at(module))
                if (group.count(included) != 0) edges += "\n  " + module + " includes " + included;
        ADD_FAILURE() << "modules on a cycle:" << edges;
    }
}

} // namespace
