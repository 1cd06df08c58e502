#pragma once
// The machine links of a product (one global instance, TASK_PRODUCT_FORM_PP): the check list
// of the machines in use, the edit that stores each changed link, and the read of the links
// for the catalogue's machine page. A product without links may run on every machine: allsv is
// set from the stored links after every edit, also a cancelled one.

#include <cstdint>

class THBX_Panel_Index;

class TTASK_PRODUCT_FORM_PP {
public:
    // Fills the dialog's check list with every machine in use, in number order.
    void SVtoCL();
    // Edits the links of product; true when the dialog was accepted and every change stored.
    bool SVIndexEdit(int32_t product);
    // Reads the linked machines of product into the panel.
    void SVIndexGet(THBX_Panel_Index& panel, int32_t product);
};

extern TTASK_PRODUCT_FORM_PP TASK_PRODUCT_FORM_PP;
