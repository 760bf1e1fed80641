// The test dialog module's templates and control ids, for its resource script and the tests.
#pragma once

// Every control of the sidebar's window view: label, edit box, check box, list box, extended
// combo box, push buttons (OK the default).
#define IDD_TEST_DIALOG 100
// The same without the list box and the combo box.
#define IDD_TEST_DIALOG_PLAIN 101

#define IDC_TEST_LABEL 1001
#define IDC_TEST_SYMBOL 1002
#define IDC_TEST_REMEMBER 1003
#define IDC_TEST_LIST 1004
#define IDC_TEST_COMBO 1005
#define IDC_TEST_APPLY 1006
