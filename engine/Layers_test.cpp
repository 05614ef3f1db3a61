// The engine reads top-down: a folder includes only its own headers and those of the
// folders below it, and no two modules include each other, directly or round a longer
// cycle. A module is a header with the sources of its name ("locate/Bands" is
// Bands.h and Bands.cpp); tests are left out. Includes are read as the compiler
// reads them: any spelling of the directive, comments and continued lines, and the
// file found where the compiler finds it.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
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

// An include directive: the name between quotes or angle brackets; empty for one the
// reader cannot tell the file of (a macro), which the tests report.
struct Include {
    bool quoted;
    std::string name;
};

// The text as the preprocessor reads its directives: continued lines joined, then
// every comment a blank, literals left whole. Line ends are kept.
std::string Preprocessed(const std::string& text) {
    std::string joined;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        joined += text[i];
    }
    std::string out;
    for (std::size_t i = 0; i < joined.size();) {
        const char c = joined[i];
        // A quote after a digit or letter separates digits (40'000).
        const bool separator = c == '\'' && i > 0 && std::isalnum(static_cast<unsigned char>(joined[i - 1]));
        if ((c == '"' || c == '\'') && !separator) {
            std::size_t end = i + 1;
            while (end < joined.size() && joined[end] != c && joined[end] != '\n') end += joined[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, joined.size());
            out.append(joined, i, end - i);
            i = end;
        } else if (joined.compare(i, 2, "//") == 0) {
            out += ' ';
            i = std::min(joined.find('\n', i), joined.size());
        } else if (joined.compare(i, 2, "/*") == 0) {
            const std::size_t end = std::min(joined.find("*/", i + 2), joined.size());
            out += ' ';
            for (std::size_t k = i; k < end; ++k)
                if (joined[k] == '\n') out += '\n';
            i = std::min(end + 2, joined.size());
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The include directives of a source text: '#' first on its line after blanks, blanks,
// "include" (or "include_next", "import"), blanks, then "name" or <name>.
std::vector<Include> IncludesOf(const std::string& text) {
    std::vector<Include> found;
    std::istringstream lines(Preprocessed(text));
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; };
    for (std::string line; std::getline(lines, line);) {
        std::size_t i = 0;
        while (i < line.size() && blank(line[i])) ++i;
        if (i == line.size() || line[i] != '#') continue;
        ++i;
        while (i < line.size() && blank(line[i])) ++i;
        std::size_t end = i;
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
        const std::string directive = line.substr(i, end - i);
        if (directive != "include" && directive != "include_next" && directive != "import") continue;
        i = end;
        while (i < line.size() && blank(line[i])) ++i;
        const char open = i < line.size() ? line[i] : '\0';
        const std::size_t close = open == '"' || open == '<' ? line.find(open == '"' ? '"' : '>', i + 1) : line.npos;
        if (close == line.npos) {
            found.push_back({false, ""});
            continue;
        }
        found.push_back({open == '"', line.substr(i + 1, close - i - 1)});
    }
    return found;
}

// The file an include names, as the compiler finds it with the engine's include path
// (the project's root): a quoted name first beside the including file. Empty when it
// is no file of the project (a system header).
fs::path Resolve(const fs::path& includer, const Include& include) {
    const fs::path root = fs::path(QENTA_SOURCE_DIR);
    if (include.quoted) {
        const fs::path beside = includer.parent_path() / include.name;
        if (fs::is_regular_file(beside)) return fs::weakly_canonical(beside);
    }
    const fs::path fromRoot = root / include.name;
    return fs::is_regular_file(fromRoot) ? fs::weakly_canonical(fromRoot) : fs::path();
}

// The module of an engine file; empty for a file elsewhere.
std::string EngineModuleOf(const fs::path& file) {
    const fs::path engine = fs::weakly_canonical(fs::path(QENTA_SOURCE_DIR) / "engine");
    const fs::path relative = file.lexically_relative(engine);
    if (file.empty() || relative.empty() || *relative.begin() == "..") return "";
    return ModuleOf(relative);
}

struct Includes {
    Graph graph;
    std::vector<std::string> unreadable; // "file: directive" for every include without a file name
};

Includes EngineIncludes() {
    const fs::path engine = fs::path(QENTA_SOURCE_DIR) / "engine";
    Includes result;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(engine)) {
        const fs::path& path = entry.path();
        if ((path.extension() != ".h" && path.extension() != ".cpp") || IsTest(path)) continue;
        const std::string module = ModuleOf(fs::relative(path, engine));
        std::set<std::string>& includes = result.graph[module];
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        for (const Include& include : IncludesOf(text.str())) {
            if (include.name.empty()) {
                result.unreadable.push_back(fs::relative(path, engine).generic_string());
                continue;
            }
            const std::string included = EngineModuleOf(Resolve(path, include));
            if (!included.empty() && included != module) includes.insert(included);
        }
    }
    return result;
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

// Every spelling the compiler takes is read, and nothing it skips.
TEST(EngineLayers, IncludesAreReadAsThePreprocessorReadsThem) {
    struct Case {
        const char* text;
        std::vector<std::string> includes; // "name" or <name>, in order; "?" for one without a file name
    };
    const Case cases[] = {
        {"#include \"engine/a/B.h\"\n", {"\"engine/a/B.h\""}},
        {"# include \"engine/a/B.h\"\n", {"\"engine/a/B.h\""}},
        {"#  include  <engine/a/B.h>\n", {"<engine/a/B.h>"}},
        {"\t#\tinclude\"engine/a/B.h\"\n", {"\"engine/a/B.h\""}},
        {"  #include_next <engine/a/B.h>\n#import \"engine/a/C.h\"\n", {"<engine/a/B.h>", "\"engine/a/C.h\""}},
        {"#include \\\n  \"engine/a/B.h\"\n", {"\"engine/a/B.h\""}},
        {"#/* here */include /* and here */ \"engine/a/B.h\" // end\n", {"\"engine/a/B.h\""}},
        {"#include ENGINE_HEADER\n", {"?"}},
        {"// #include \"engine/a/B.h\"\n", {}},
        {"/* a comment\n#include \"engine/a/B.h\"\n*/\n", {}},
        {"int n = 40'000; /* a comment\n#include \"engine/a/B.h\"\n*/\n", {}},
        {"const char* s = \"/*\";\n#include \"engine/a/B.h\"\n", {"\"engine/a/B.h\""}},
        {"#define HEADER \"#include \\\"engine/a/B.h\\\"\"\nx = 1; #include \"engine/a/C.h\"\n", {}},
        {"#includes \"engine/a/B.h\"\n", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> read;
        for (const Include& include : IncludesOf(c.text))
            read.push_back(include.name.empty() ? "?"
                           : include.quoted     ? '"' + include.name + '"'
                                                : '<' + include.name + '>');
        EXPECT_EQ(read, c.includes) << c.text;
    }
}

// A quoted name is looked for beside its file first; a bracketed one only on the
// include path.
TEST(EngineLayers, IncludesAreFoundWhereTheCompilerFindsThem) {
    const fs::path bands = fs::path(QENTA_SOURCE_DIR) / "engine/locate/Bands.cpp";
    EXPECT_EQ(EngineModuleOf(Resolve(bands, {true, "Blobs.h"})), "locate/Blobs");
    EXPECT_EQ(EngineModuleOf(Resolve(bands, {true, "../glyph/GlyphGrid.h"})), "glyph/GlyphGrid");
    EXPECT_EQ(EngineModuleOf(Resolve(bands, {false, "engine/locate/Blobs.h"})), "locate/Blobs");
    EXPECT_EQ(EngineModuleOf(Resolve(bands, {false, "Blobs.h"})), "");
    EXPECT_EQ(EngineModuleOf(Resolve(bands, {false, "cstdint"})), "");
}

TEST(EngineLayers, AFolderIncludesOnlyItselfAndTheFoldersBelow) {
    const Includes found = EngineIncludes();
    const Graph& graph = found.graph;
    ASSERT_EQ(graph.count("image/ImageBuffers"), 1u) << "no engine sources under " << QENTA_SOURCE_DIR;
    // Without a file name an include could reach any layer.
    for (const std::string& file : found.unreadable) ADD_FAILURE() << file << " includes what no name tells";
    for (const auto& [module, includes] : graph) {
        ASSERT_GE(LayerOf(module), 0) << module << " lies in no layer";
        for (const std::string& included : includes)
            EXPECT_LE(LayerOf(included), LayerOf(module)) << module << " includes " << included;
    }
}

TEST(EngineLayers, NoTwoModulesIncludeEachOther) {
    const Graph graph = EngineIncludes().graph;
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
