#include "db/ConnectKeywords.h"

#include <QtGlobal>

#include <algorithm>
#include <memory>

namespace db {

namespace {

struct ConninfoDeleter {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

// Every keyword this libpq knows with its environment variable and compiled-in default, without
// any value filled in (parsing an empty string applies no defaults and reads no environment).
std::unique_ptr<PQconninfoOption, ConninfoDeleter> knownKeywords()
{
    return std::unique_ptr<PQconninfoOption, ConninfoDeleter>(PQconninfoParse("", nullptr));
}

} // namespace

// Variables libpq reads whatever keywords it is given: a service name (whose definition would
// be looked up, and a missing one fails the connect; the service files are read only for it),
// and session settings it sends at start-up (date style, time zone, GEQO). None has a keyword,
// so they are removed. Only a variable that is set is removed, so that in the usual case this is
// a read.
void removeVariablesOutsideKeywords()
{
    for (const char* name :
         {"PGSERVICE", "PGSERVICEFILE", "PGSYSCONFDIR", "PGDATESTYLE", "PGTZ", "PGGEQO"})
        if (qEnvironmentVariableIsSet(name))
            qunsetenv(name);
}

void ConnectKeywords::set(const char* keyword, QByteArray value)
{
    for (auto& [name, present] : m_values)
        if (name == keyword) {
            present = std::move(value);
            return;
        }
    m_values.emplace_back(QByteArray(keyword), std::move(value));
}

PGconn* ConnectKeywords::start() const
{
    std::vector<std::pair<QByteArray, QByteArray>> values = m_values;
    const auto known = knownKeywords();
    for (const PQconninfoOption* option = known.get(); option && option->keyword; ++option) {
        const QByteArray keyword(option->keyword);
        // Keywords without a variable cannot be steered; a service named "" would be looked up.
        if (!option->envvar || keyword == "service")
            continue;
        const bool ours = std::any_of(values.begin(), values.end(),
                                      [&](const auto& value) { return value.first == keyword; });
        if (!ours)
            values.emplace_back(keyword, QByteArray(option->compiled ? option->compiled : ""));
    }

    // Empty values only count inside a connection string: libpq expands the first "dbname"
    // entry when it holds one, and later entries (our database name among them) still apply.
    QByteArray emptyValues;
    std::vector<const char*> keywords;
    std::vector<const char*> texts;
    for (const auto& [keyword, value] : values) {
        if (value.isEmpty()) {
            emptyValues += keyword + "='' ";
            continue;
        }
        keywords.push_back(keyword.constData());
        texts.push_back(value.constData());
    }
    if (!emptyValues.isEmpty()) {
        keywords.insert(keywords.begin(), "dbname");
        texts.insert(texts.begin(), emptyValues.constData());
    }
    keywords.push_back(nullptr);
    texts.push_back(nullptr);
    // Only the leading string of empty values is a connection string: without it, our own
    // dbname comes first and must stay a plain name (it comes from the directory's data).
    const int expandDbname = emptyValues.isEmpty() ? 0 : 1;
    return PQconnectStartParams(keywords.data(), texts.data(), expandDbname);
}

} // namespace db
