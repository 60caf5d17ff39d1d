#pragma once
// A data asset holding the allowed string identifiers of one kind (states, views, pool entries,
// ...). Stored as JSON under assets/Resources/<Name>.json: { "Ids": ["menu", "game"] }.
// Identifiers compare exactly (case-sensitive).

#include <string>
#include <string_view>
#include <vector>

namespace Varo::Core {

class IdList {
public:
    IdList() = default;
    explicit IdList(std::vector<std::string> ids) : Ids(std::move(ids)) {}
    virtual ~IdList() = default;

    // Tells whether some entry equals value exactly; false for an empty list.
    bool Exists(std::string_view value) const;

    // Replaces the entries with those of the data asset of that name. Returns false, leaving the
    // list as it was, when the asset is missing or not a list of strings (the second case is
    // logged as an error naming the file and the place inside it).
    bool Load(std::string_view name);

    template <class V>
    void Visit(V& v) {
        v("Ids", Ids);
    }

    std::vector<std::string> Ids;
};

}  // namespace Varo::Core
