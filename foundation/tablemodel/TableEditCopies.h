#pragma once

#include <QString>

#include <map>
#include <memory>

class TTableEdit;
namespace vt { class Database; }

// Private copies of shared table definitions, one per table, made on first use and bound to the
// given connection: a run may load rows and switch messages off without touching the
// definitions the windows use.
class TTableEditCopies {
public:
    TTableEditCopies();
    ~TTableEditCopies();
    TTableEdit& Get(const TTableEdit* shared, vt::Database* connection);

private:
    std::map<QString, std::unique_ptr<TTableEdit>> m_copies;
};
