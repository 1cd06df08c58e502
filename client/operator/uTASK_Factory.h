#pragma once
// The facades of the order manager and the product card as the operator panel reaches them.
// The order manager and the card are not part of this program yet: each entry records its
// call in the facade log (uMES_FacadeLog.h), so the panel's buttons work and tests see what was
// asked. One global instance of each, TaskFactory and TaskTool.

#include "tmestaskrec.h"

#include <cstdint>

class TTaskFactory {
public:
    void TaskMenadzer(int nrsv);
    void karta_info(int32_t product_id, int nrsv);
    // The machine's waiting orders, view only.
    void TaskWaitView(int nrsv);
    // The analysis of an order (mode 2: the running order of the machine).
    void TaskAnaliza(const TMesTaskRec& t, int mode, int nrsv);
    // The market picker: the market chosen, 0 for none.
    int32_t market_get(int mode);
};

class TTaskTool {
public:
    // The product card of the machine's current order.
    void task_pinfo(int nrsv);
    // Whether the current order has a product card to show; none without the card.
    bool task_use_pinfo(int nrsv) const;
};

extern TTaskFactory TaskFactory;
extern TTaskTool TaskTool;
