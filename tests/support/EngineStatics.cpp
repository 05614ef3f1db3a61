#include "tests/support/EngineStatics.h"

#include <cstring>
#include <cxxabi.h>
#include <elf.h>
#include <fstream>
#include <link.h>
#include <memory>

namespace qenta::QENTA_GEOMETRY {

namespace {

// How far the program was moved from the addresses its symbol table gives: the first
// object dl_iterate_phdr reports is the program itself.
std::uintptr_t LoadBias() {
    std::uintptr_t bias = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            *static_cast<std::uintptr_t*>(out) = info->dlpi_addr;
            return 1;
        },
        &bias);
    return bias;
}

template <typename T> bool ReadAt(std::ifstream& in, std::uint64_t offset, T* out, std::size_t count = 1) {
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(sizeof(T) * count));
    return static_cast<bool>(in);
}

std::string Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

} // namespace

std::vector<StaticObject> EngineStatics() {
    std::vector<StaticObject> objects;
    std::ifstream in("/proc/self/exe", std::ios::binary);
    Elf64_Ehdr header;
    if (!ReadAt(in, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64)
        return objects;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!ReadAt(in, header.e_shoff, sections.data(), sections.size())) return objects;
    // The namespace of this geometry, as it is mangled.
    const std::string space = RearCamera ? "5qenta4rear" : "5qenta4side";
    const std::uintptr_t bias = LoadBias();
    for (const Elf64_Shdr& table : sections) {
        if (table.sh_type != SHT_SYMTAB || table.sh_link >= sections.size()) continue;
        std::vector<Elf64_Sym> symbols(table.sh_size / sizeof(Elf64_Sym));
        const Elf64_Shdr& names = sections[table.sh_link];
        std::vector<char> text(names.sh_size + 1, '\0');
        if (!ReadAt(in, table.sh_offset, symbols.data(), symbols.size()) ||
            !ReadAt(in, names.sh_offset, text.data(), names.sh_size))
            return {};
        for (const Elf64_Sym& symbol : symbols) {
            if (ELF64_ST_TYPE(symbol.st_info) != STT_OBJECT || symbol.st_size == 0 || symbol.st_name >= names.sh_size ||
                symbol.st_shndx == SHN_UNDEF || symbol.st_shndx >= sections.size())
                continue;
            const Elf64_Shdr& section = sections[symbol.st_shndx];
            if ((section.sh_flags & SHF_WRITE) == 0 || (section.sh_flags & SHF_TLS) != 0) continue;
            // Mangled names only: the sanitizers' own symbols name the objects they watch.
            const char* name = &text[symbol.st_name];
            if (std::strncmp(name, "_Z", 2) != 0 || std::strstr(name, space.c_str()) == nullptr) continue;
            objects.push_back({Demangled(name), reinterpret_cast<std::uint8_t*>(bias + symbol.st_value),
                               static_cast<std::size_t>(symbol.st_size)});
        }
    }
    return objects;
}

// Byte by byte through a volatile pointer: the sanitizers would take a copy of a whole
// global for a read of its redzone.
__attribute__((no_sanitize_address)) std::vector<std::uint8_t> SnapshotOf(const std::vector<StaticObject>& objects) {
    std::size_t size = 0;
    for (const StaticObject& object : objects) size += object.size;
    std::vector<std::uint8_t> bytes(size);
    std::size_t at = 0;
    for (const StaticObject& object : objects) {
        const volatile std::uint8_t* p = object.at;
        for (std::size_t i = 0; i < object.size; ++i) bytes[at++] = p[i];
    }
    return bytes;
}

} // namespace qenta::QENTA_GEOMETRY
