#pragma once
// The CSV console's exports of live machine data: eight timer files (one row per member of a
// group, rewritten periodically) and four list files (a block of rows per ended shift or a row
// per ended task, newest first), their columns chosen from a fixed table of parameters.

#include "uPI_csv_model.h"

#include <array>
#include <memory>

struct TSVData;
struct TSVDataCrr;

class TPi_csv_data {
public:
    static constexpr int kTimerFiles = 8;
    static constexpr int kListFiles = 4;

    std::array<std::unique_ptr<TPi_csv_model>, kTimerFiles> csv_crr;
    std::array<std::unique_ptr<TPi_csv_model>, kListFiles> csv_crr_list;
    std::unique_ptr<TPi_csv_model> csv_cfg;
    std::unique_ptr<TPi_csv_model> csv_task_waiting;
    std::unique_ptr<TPi_csv_model> csv_task_waiting_all;
    std::unique_ptr<TPi_csv_model> csv_task;
    std::unique_ptr<TPi_csv_model> csv_task_ok;
    std::unique_ptr<TPi_csv_model> csv_product;
    std::unique_ptr<TPi_csv_model> csv_tools;
    int32_t nr_shift = 0;

    // Creates and configures the file models from csv_set.ini (Pi_csv_model_set.ini).
    void initd();
    // Each returns the writer's error text; empty also when nothing was to be written.
    QString save_crr(int n);
    QString save_crr_list(int n, int x);
    // The configuration and catalogue files.
    QString save_cfg();
    QString save_task();
    QString save_task_ok();
    QString save_task_wait();
    QString save_task_wait_all();
    QString save_product();
    QString save_tools();
    // Writes, in the console's order, each catalogue file whose trigger holds the letter.
    void save_catalogues(QChar letter);

    // One cell of the parameter table for machine v, time format f and counter range r.
    QString data_from_par(int v, int nr, int f, int r) const;

    // The members of group g (its non-zero list entries in order); g outside 1..200 reads 1.
    static std::vector<int> members(int g);
    static int validGroup(int g);

private:
    QString cell(int v, int nr, int f, int r, const TSVDataCrr& crr, const TSVData& d) const;
    void fillRow(TPi_csv_model& m, int row, int v, int r, bool values) const;
    static void crrset(TPi_csv_model& m, const QString& section);
    void initCatalogues();
};
