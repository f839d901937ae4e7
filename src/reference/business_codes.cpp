#include "reference/business_codes.h"

#include "platform/db.h"
#include "reference/code_tables.h"

namespace reference {

void saveBusinessCodeEdit(db::Connection& main, const BusinessCodeEdit& e)
{
    db::Transaction tx(main);
    if (!e.moveOntoExisting)
        main.execute(QStringLiteral("UPDATE BUSINESS SET BS_CATEGORY = ?, BS_TYPE = ?, BS_CODE = ? WHERE BS_CODE = ?"),
                     {e.category, e.type, e.code, e.previousCode});
    // Also when the code is unchanged: a changed type of business reaches every source.
    main.execute(QStringLiteral("UPDATE BUSINESS_SOURCE SET BC_TYPE = ?, BC_CODE = ? WHERE %1")
                     .arg(sameText(QStringLiteral("BC_CODE"))),
                 {e.type, e.code, e.previousCode});
    tx.commit();
}

void moveBusinessCodeOfPartnershipSources(db::Connection& partnership, const BusinessCodeEdit& e)
{
    partnership.execute(QStringLiteral("UPDATE TAXP_PSOURCE SET PS_TYPE = ?, PS_CODE = ? WHERE %1")
                            .arg(sameText(QStringLiteral("PS_CODE"))),
                        {e.type, e.code, e.previousCode});
}

}  // namespace reference
