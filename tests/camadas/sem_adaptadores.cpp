// SPDX-License-Identifier: GPL-3.0-or-later
// Never run: linking it is the check.
int main() { return 0; }
