#pragma once
// The OEE explanation sheet: for an OEE object another window computed, the five steps from
// ordered time to quality with their values, shares, losses and explanations, beside the OEE
// panel picture, the changeover and setting loss modes and the legend. The object is the
// caller's: the sheet copies it and never recomputes it.

#include "uMRP_S_Frame.h"

#include <QtCore/QString>
#include <utility>
#include <vector>

// The basis text ("podstawa: " + the range's description) and the title of a sheet by the
// basis of its OEE object; an unknown basis leaves both empty but the prefix.
void MRP_OEEBasis(const TMesOEE_DA& da, QString& basis, QString& title);

class TMRP_S_AnalizaOEE : public TMRP_S_Frame {
public:
    // One step of the explanation (lc2 stays empty).
    struct TRow {
        TRow() = default;
        TRow(QString a1, QString a2, QString b1, QString b2, QString b3, QString c1)
            : lab1(std::move(a1)), lab2(std::move(a2)), v1(std::move(b1)), v2(std::move(b2)),
              v3(std::move(b3)), lc1(std::move(c1)) {}
        QString lab1, lab2, v1, v2, v3, lc1, lc2;
    };

    TMRP_S_AnalizaOEE();

    TMesOEE oee; // the caller's object, as it was handed over
    std::vector<TRow> vds;

    void SetField(const QString& name, const QVariant& value) override;
    void CreateReport() override;

private:
    void Layout();
};
