#include "module/SingleInstances.h"

#include "session/DataModuleLibrary.h"

namespace module {

void createSingleInstances(QWidget* owner)
{
    (void)owner;
    // F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
    // F_PesquisaGlobal5Report and F_Erro join here, before the data module,
    // as their windows come.
    session::DataModule_Library = new session::TDataModule_Library();
}

void freeSingleInstances()
{
    if (session::TDataModule_Library* dm = session::DataModule_Library) {
        session::DataModule_Library = nullptr;
        delete dm;
    }
}

} // namespace module
