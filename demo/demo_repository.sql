-- The demo form repository: a small order-management application's windows, applied over
-- schema/sqlite.sql by `lumara repo init-demo`. Coordinates are pixels; each window row's
-- top_c and left_c place the main view and stay 0. demo/README.md describes the windows.

-- Windows: id, objid, top_c, bottom_c, left_c, right_c, title, ver_customer.
insert into table_window_db values
  (1, 268436304, 0, 300, 0, 620, 'Customer search', 'std'),
  (10, 268436310, 0, 780, 0, 780, 'Customer', 'std'),
  (11, 268436311, 0, 413, 0, 749, 'Customer - General', 'std'),
  (12, 268436312, 0, 413, 0, 749, 'Customer - Address', 'std'),
  (12, 268436412, 0, 413, 0, 749, 'Customer - Address (international)', 'intl'),
  (13, 268436313, 0, 413, 0, 749, 'Customer - Contacts', 'std'),
  (14, 268436314, 0, 413, 0, 749, 'Customer - Documents', 'std'),
  (99, 268436399, 0, 413, 0, 749, 'Customer - History', 'std'),
  (20, 268436320, 0, 560, 0, 880, 'Order entry', 'std'),
  (30, 268436330, 0, 300, 0, 560, 'Customer (compact)', 'std');

-- Resource configuration 1 (international sites) has its own address page.
insert into mtm_window_db4_rc_config1 values (268436412, 1);

-- Control rows. Kinds: 0 label, 3/20/23/24 text box, 4 button, 5 tab or option button,
-- 6 check box, 7/11 combo box, 9 list box, 13 grid, 14 captioned box, 19 line, 26 folder list.

-- Window 1: customer search (the test panel's default window).
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
values
  (268436304, 14, 10, 100, 10, 610, 'Search', '', '', 0, 1001),
  (268436304, 0, 30, 50, 22, 122, 'Search for', '', '', 0, 1002),
  (268436304, 3, 28, 50, 126, 406, '', 'search_text', '', 0, 1003),
  (268436304, 4, 26, 52, 420, 520, 'Search', 'cmd_search', '', 0, 1004),
  (268436304, 0, 60, 80, 22, 122, 'Search in', '', '', 0, 1005),
  (268436304, 7, 58, 80, 126, 326, '', 'search_field', 'customer_name', 0, 1006),
  (268436304, 0, 112, 132, 10, 200, 'Results', '', '', 0, 1007),
  (268436304, 9, 134, 254, 10, 610, '10042  Nordwind Handels GmbH, Bremen', 'result_list', '', 0, 1008),
  (268436304, 4, 264, 290, 402, 502, 'Open', 'cmd_open', '', 0, 1009),
  (268436304, 4, 264, 290, 510, 610, 'Close', 'cmd_close', '', 0, 1010);

-- Window 10: the tabbed customer window. Taller than 600 pixels, so it scrolls.
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
values
  (268436310, 14, 8, 184, 8, 604, 'Customer', '', '', 0, 1101),
  (268436310, 0, 26, 46, 20, 130, 'Customer no.', '', '', 0, 1102),
  (268436310, 3, 24, 46, 134, 254, '', 'customer_no', '', 0, 1103),
  (268436310, 0, 26, 46, 280, 390, 'Search name', '', '', 0, 1104),
  (268436310, 20, 24, 46, 394, 594, '', 'search_name', '', 0, 1105),
  (268436310, 0, 56, 76, 20, 130, 'Company', '', '', 0, 1106),
  (268436310, 3, 54, 76, 134, 594, '', 'company_name', '', 0, 1107),
  (268436310, 0, 86, 106, 20, 130, 'Customer type', '', '', 0, 1108),
  (268436310, 5, 86, 106, 134, 224, 'Private', 'OPT_PRIVATE', '', 0, 1109),
  (268436310, 5, 86, 106, 230, 330, 'Business', 'OPT_BUSINESS', '', 0, 1110),
  (268436310, 5, 86, 106, 336, 456, 'Public sector', 'OPT_PUBLIC', '', 0, 1111),
  (268436310, 0, 116, 136, 20, 130, 'Account manager', '', '', 0, 1112),
  (268436310, 7, 114, 136, 134, 354, '', 'account_manager', 'employee_name', 0, 1113),
  (268436310, 0, 116, 136, 380, 440, 'Status', '', '', 0, 1114),
  (268436310, 11, 114, 136, 444, 594, '', 'customer_status', 'customer_status', 0, 1115),
  (268436310, 0, 146, 166, 20, 130, 'Customer since', '', '', 0, 1116),
  (268436310, 23, 144, 166, 134, 254, '', 'customer_since', '', 0, 1117),
  (268436310, 0, 146, 166, 280, 390, 'Credit limit', '', '', 0, 1118),
  (268436310, 24, 144, 166, 394, 514, '', 'credit_limit', '', 0, 1119),
  (268436310, 4, 14, 40, 620, 770, 'Search...', 'cmd_search', '', 0, 1120),
  (268436310, 4, 46, 72, 620, 770, 'New', 'cmd_new', '', 0, 1121),
  (268436310, 4, 78, 104, 620, 770, 'Save', 'cmd_save', '', 0, 1122),
  (268436310, 4, 110, 136, 620, 770, 'Delete', 'cmd_delete', '', 0, 1123),
  (268436310, 5, 200, 640, 10, 770, 'General', 'TAB_D_GENERAL', '', 11, 1124),
  (268436310, 5, 200, 640, 10, 770, 'Address', 'TAB_D_ADDRESS', '', 12, 1125),
  (268436310, 5, 200, 640, 10, 770, 'Contacts', 'TAB_D_CONTACTS', '', 13, 1126),
  (268436310, 5, 200, 640, 10, 770, 'Documents', 'TAB_D_DOCUMENTS', '', 14, 1127),
  (268436310, 5, 200, 640, 10, 770, 'History', 'TAB_D_HISTORY', '', 99, 1128),
  (268436310, 19, 656, 657, 10, 770, '', 'sep_footer', '', 0, 1129),
  (268436310, 0, 670, 690, 20, 130, 'Last changed', '', '', 0, 1130),
  (268436310, 3, 668, 690, 134, 334, '', 'changed_by', '', 0, 1131),
  (268436310, 23, 668, 690, 340, 460, '', 'changed_on', '', 0, 1132),
  (268436310, 4, 730, 756, 452, 552, 'OK', 'cmd_ok', '', 0, 1133),
  (268436310, 4, 730, 756, 560, 660, 'Cancel', 'cmd_cancel', '', 0, 1134),
  (268436310, 4, 730, 756, 668, 768, 'Help', 'cmd_help', '', 0, 1135);

-- Window 11: the "General" page (page coordinates; the page is 749 x 413 pixels).
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
values
  (268436311, 14, 10, 150, 10, 360, 'Classification', '', '', 0, 1201),
  (268436311, 0, 28, 48, 22, 122, 'Industry', '', '', 0, 1202),
  (268436311, 7, 26, 48, 126, 346, '', 'industry_code', 'industry_name', 0, 1203),
  (268436311, 0, 58, 78, 22, 122, 'Sales region', '', '', 0, 1204),
  (268436311, 11, 56, 78, 126, 346, '', 'sales_region', 'region_name', 0, 1205),
  (268436311, 0, 88, 108, 22, 122, 'Price list', '', '', 0, 1206),
  (268436311, 20, 86, 108, 126, 246, '', 'price_list', '', 0, 1207),
  (268436311, 0, 118, 138, 22, 122, 'Discount %', '', '', 0, 1208),
  (268436311, 24, 116, 138, 126, 206, '', 'discount_rate', '', 0, 1209),
  (268436311, 14, 10, 150, 380, 738, 'Flags', '', '', 0, 1210),
  (268436311, 6, 28, 48, 392, 600, 'Key account', 'flag_key_account', '', 0, 1211),
  (268436311, 6, 54, 74, 392, 600, 'Receives newsletter', 'flag_newsletter', '', 0, 1212),
  (268436311, 6, 80, 100, 392, 600, 'Credit check passed', 'flag_credit_ok', '', 0, 1213),
  (268436311, 6, 106, 126, 392, 600, 'Blocked for delivery', 'flag_blocked', '', 0, 1214),
  (268436311, 0, 164, 184, 10, 200, 'Sales channels', '', '', 0, 1215),
  (268436311, 9, 186, 306, 10, 200, 'Direct sales', 'sales_channels', '', 0, 1216),
  (268436311, 0, 164, 184, 220, 400, 'Remarks', '', '', 0, 1217),
  (268436311, 3, 186, 306, 220, 738, '', 'remarks', '', 0, 1218),
  (268436311, 4, 320, 346, 10, 150, 'Check credit', 'cmd_check_credit', '', 0, 1219),
  (268436311, 4, 320, 346, 158, 298, 'Price history', 'cmd_price_history', '', 0, 1220);

-- Window 12: the "Address" page, plain version.
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
values
  (268436312, 14, 10, 160, 10, 480, 'Postal address', '', '', 0, 1301),
  (268436312, 0, 28, 48, 22, 132, 'Street', '', '', 0, 1302),
  (268436312, 3, 26, 48, 136, 466, '', 'street', '', 0, 1303),
  (268436312, 0, 58, 78, 22, 132, 'Postal code', '', '', 0, 1304),
  (268436312, 3, 56, 78, 136, 216, '', 'postal_code', '', 0, 1305),
  (268436312, 0, 88, 108, 22, 132, 'City', '', '', 0, 1306),
  (268436312, 3, 86, 108, 136, 466, '', 'city', '', 0, 1307),
  (268436312, 0, 118, 138, 22, 132, 'Country', '', '', 0, 1308),
  (268436312, 3, 116, 138, 136, 316, '', 'country', '', 0, 1309),
  (268436312, 6, 176, 196, 10, 300, 'Use as invoice address', 'flag_invoice_address', '', 0, 1310),
  (268436312, 4, 320, 346, 10, 150, 'Show on map', 'cmd_map', '', 0, 1311);

-- Window 12 for resource configuration 1: the international address page.
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
values
  (268436412, 14, 10, 220, 10, 480, 'Postal address (international)', '', '', 0, 1401),
  (268436412, 0, 28, 48, 22, 132, 'Street', '', '', 0, 1402),
  (268436412, 3, 26, 48, 136, 466, '', 'street', '', 0, 1403),
  (268436412, 0, 58, 78, 22, 132, 'Address line 2', '', '', 0, 1404),
  (268436412, 3, 56, 78, 136, 466, '', 'address_line_2', '', 0, 1405),
  (268436412, 0, 88, 108, 22, 132, 'Postal code', '', '', 0, 1406),
  (268436412, 3, 86, 108, 136, 236, '', 'postal_code', '', 0, 1407),
  (268436412, 0, 118, 138, 22, 132, 'City', '', '', 0, 1408),
  (268436412, 3, 116, 138, 136, 466, '', 'city', '', 0, 1409),
  (268436412, 0, 148, 168, 22, 132, 'State / province', '', '', 0, 1410),
  (268436412, 3, 146, 168, 136, 336, '', 'state_province', '', 0, 1411),
  (268436412, 0, 178, 198, 22, 132, 'Country', '', '', 0, 1412),
  (268436412, 11, 176, 198, 136, 336, '', 'country_code', 'country_name', 0, 1413),
  (268436412, 14, 10, 100, 500, 738, 'Tax', '', '', 0, 1414),
  (268436412, 0, 28, 48, 512, 592, 'VAT id', '', '', 0, 1415),
  (268436412, 24, 26, 48, 596, 726, '', 'vat_id', '', 0, 1416),
  (268436412, 6, 58, 78, 512, 726, 'Reverse charge', 'flag_reverse_charge', '', 0, 1417),
  (268436412, 6, 236, 256, 10, 300, 'Use as invoice address', 'flag_invoice_address', '', 0, 1418),
  (268436412, 4, 320, 346, 10, 150, 'Show on map', 'cmd_map', '', 0, 1419);

-- Window 13: the "Contacts" page. Its TAB... rows make a nested strip, placed from the main
-- view's origin (hence top_c 232: just inside the page); the other rows are page coordinates.
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
values
  (268436313, 5, 232, 258, 20, 420, 'People', 'TAB_PEOPLE', '', 0, 1501),
  (268436313, 5, 232, 258, 20, 420, 'Departments', 'TAB_DEPARTMENTS', '', 0, 1502),
  (268436313, 5, 232, 258, 20, 420, 'Former contacts', 'TAB_FORMER', '', 0, 1503),
  (268436313, 0, 48, 68, 10, 150, 'Preferred channel', '', '', 0, 1504),
  (268436313, 5, 48, 68, 154, 244, 'Phone', 'OPT_PHONE', '', 0, 1505),
  (268436313, 5, 48, 68, 250, 340, 'E-mail', 'OPT_EMAIL', '', 0, 1506),
  (268436313, 5, 48, 68, 346, 436, 'Letter', 'OPT_LETTER', '', 0, 1507),
  (268436313, 13, 80, 240, 10, 738, '', 'contacts_grid', '', 0, 1508),
  (268436313, 19, 252, 253, 10, 738, '', 'sep_contacts', '', 0, 1509),
  (268436313, 0, 266, 286, 10, 130, 'Main contact', '', '', 0, 1510),
  (268436313, 3, 264, 286, 134, 400, '', 'main_contact', '', 0, 1511),
  (268436313, 0, 296, 316, 10, 130, 'Direct line', '', '', 0, 1512),
  (268436313, 20, 294, 316, 134, 300, '', 'main_phone', '', 0, 1513),
  (268436313, 4, 370, 396, 10, 150, 'Add contact', 'cmd_add_contact', '', 0, 1514),
  (268436313, 4, 370, 396, 158, 298, 'Remove contact', 'cmd_remove_contact', '', 0, 1515);

-- Window 14: the "Documents" page.
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
values
  (268436314, 0, 10, 30, 10, 250, 'Folder', '', '', 0, 1601),
  (268436314, 26, 32, 232, 10, 250, '', 'document_folder', '', 0, 1602),
  (268436314, 0, 10, 30, 270, 500, 'Attached documents', '', '', 0, 1603),
  (268436314, 9, 32, 232, 270, 738, 'Framework contract 2024.pdf', 'document_list', '', 0, 1604),
  (268436314, 14, 248, 330, 10, 738, 'Archive', '', '', 0, 1605),
  (268436314, 6, 266, 286, 22, 260, 'Archive automatically', 'flag_archive', '', 0, 1606),
  (268436314, 0, 298, 318, 22, 160, 'Keep for (years)', '', '', 0, 1607),
  (268436314, 24, 296, 318, 164, 224, '', 'retention_years', '', 0, 1608),
  (268436314, 4, 350, 376, 10, 110, 'Open', 'cmd_open', '', 0, 1609),
  (268436314, 4, 350, 376, 118, 218, 'Attach...', 'cmd_attach', '', 0, 1610),
  (268436314, 4, 350, 376, 226, 326, 'Remove', 'cmd_remove', '', 0, 1611);

-- Window 99: the "History" page: the changes made to the customer, filtered by period and type.
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
values
  (268436399, 14, 10, 100, 10, 560, 'Filter', '', '', 0, 1701),
  (268436399, 0, 28, 48, 22, 112, 'From', '', '', 0, 1702),
  (268436399, 23, 26, 48, 116, 236, '', 'history_from', '', 0, 1703),
  (268436399, 0, 28, 48, 260, 300, 'To', '', '', 0, 1704),
  (268436399, 23, 26, 48, 304, 424, '', 'history_to', '', 0, 1705),
  (268436399, 0, 58, 78, 22, 112, 'Change type', '', '', 0, 1706),
  (268436399, 7, 56, 78, 116, 300, '', 'change_type', 'change_type_name', 0, 1707),
  (268436399, 6, 58, 78, 320, 548, 'Include system changes', 'flag_system_changes', '', 0, 1708),
  (268436399, 4, 18, 44, 588, 738, 'Refresh', 'cmd_refresh', '', 0, 1709),
  (268436399, 0, 112, 132, 10, 200, 'Changes', '', '', 0, 1710),
  (268436399, 13, 134, 334, 10, 738, '', 'history_grid', '', 0, 1711),
  (268436399, 4, 350, 376, 10, 150, 'Show details', 'cmd_history_details', '', 0, 1712),
  (268436399, 4, 350, 376, 158, 298, 'Export...', 'cmd_history_export', '', 0, 1713);

-- Window 20: order entry. Wider than 800 pixels, so it scrolls sideways.
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
values
  (268436320, 14, 8, 150, 8, 540, 'Order', '', '', 0, 2001),
  (268436320, 0, 26, 46, 20, 120, 'Order no.', '', '', 0, 2002),
  (268436320, 3, 24, 46, 124, 244, '', 'order_no', '', 0, 2003),
  (268436320, 0, 26, 46, 260, 350, 'Order date', '', '', 0, 2004),
  (268436320, 23, 24, 46, 354, 474, '', 'order_date', '', 0, 2005),
  (268436320, 0, 56, 76, 20, 120, 'Customer', '', '', 0, 2006),
  (268436320, 3, 54, 76, 124, 244, '', 'customer_no', '', 0, 2007),
  (268436320, 20, 54, 76, 250, 528, '', 'customer_name', '', 0, 2008),
  (268436320, 0, 86, 106, 20, 120, 'Status', '', '', 0, 2009),
  (268436320, 7, 84, 106, 124, 284, '', 'order_status', 'order_status', 0, 2010),
  (268436320, 0, 86, 106, 300, 370, 'Payment', '', '', 0, 2011),
  (268436320, 11, 84, 106, 374, 528, '', 'payment_terms', 'payment_terms', 0, 2012),
  (268436320, 0, 116, 136, 20, 120, 'Reference', '', '', 0, 2013),
  (268436320, 3, 114, 136, 124, 528, '', 'customer_reference', '', 0, 2014),
  (268436320, 14, 8, 150, 556, 872, 'Delivery', '', '', 0, 2015),
  (268436320, 0, 26, 46, 568, 660, 'Ship via', '', '', 0, 2016),
  (268436320, 11, 24, 46, 664, 860, '', 'shipping_method', 'carrier_name', 0, 2017),
  (268436320, 6, 54, 74, 568, 860, 'Partial delivery allowed', 'flag_partial', '', 0, 2018),
  (268436320, 6, 80, 100, 568, 860, 'Express', 'flag_express', '', 0, 2019),
  (268436320, 6, 106, 126, 568, 860, 'Print delivery note', 'flag_delivery_note', '', 0, 2020),
  (268436320, 0, 162, 182, 8, 200, 'Order lines', '', '', 0, 2021),
  (268436320, 13, 184, 400, 8, 872, '', 'order_lines', '', 0, 2022),
  (268436320, 19, 412, 413, 8, 872, '', 'sep_totals', '', 0, 2023),
  (268436320, 0, 424, 444, 8, 100, 'Notes', '', '', 0, 2024),
  (268436320, 3, 446, 504, 8, 540, '', 'order_notes', '', 0, 2025),
  (268436320, 0, 424, 444, 600, 700, 'Net total', '', '', 0, 2026),
  (268436320, 24, 422, 444, 704, 872, '', 'net_total', '', 0, 2027),
  (268436320, 0, 454, 474, 600, 700, 'VAT', '', '', 0, 2028),
  (268436320, 24, 452, 474, 704, 872, '', 'vat_amount', '', 0, 2029),
  (268436320, 0, 484, 504, 600, 700, 'Gross total', '', '', 0, 2030),
  (268436320, 24, 482, 504, 704, 872, '', 'gross_total', '', 0, 2031),
  (268436320, 4, 522, 548, 8, 108, 'New', 'cmd_new', '', 0, 2032),
  (268436320, 4, 522, 548, 116, 216, 'Save', 'cmd_save', '', 0, 2033),
  (268436320, 4, 522, 548, 224, 324, 'Print', 'cmd_print', '', 0, 2034),
  (268436320, 4, 522, 548, 772, 872, 'Close', 'cmd_close', '', 0, 2035);

-- Window 30: a compact customer window of labels, text boxes and a button row.
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
values
  (268436330, 0, 14, 34, 12, 122, 'Customer no.', '', '', 0, 3001),
  (268436330, 3, 12, 34, 126, 246, '', 'customer_no', '', 0, 3002),
  (268436330, 0, 44, 64, 12, 122, 'Company', '', '', 0, 3003),
  (268436330, 3, 42, 64, 126, 546, '', 'company_name', '', 0, 3004),
  (268436330, 0, 74, 94, 12, 122, 'Street', '', '', 0, 3005),
  (268436330, 3, 72, 94, 126, 546, '', 'street', '', 0, 3006),
  (268436330, 0, 104, 124, 12, 122, 'Postal code, city', '', '', 0, 3007),
  (268436330, 3, 102, 124, 126, 206, '', 'postal_code', '', 0, 3008),
  (268436330, 3, 102, 124, 212, 546, '', 'city', '', 0, 3009),
  (268436330, 0, 134, 154, 12, 122, 'Phone', '', '', 0, 3010),
  (268436330, 20, 132, 154, 126, 306, '', 'phone', '', 0, 3011),
  (268436330, 0, 164, 184, 12, 122, 'E-mail', '', '', 0, 3012),
  (268436330, 3, 162, 184, 126, 546, '', 'email', '', 0, 3013),
  (268436330, 19, 206, 207, 12, 546, '', 'sep_buttons', '', 0, 3014),
  (268436330, 4, 222, 248, 230, 330, 'OK', 'cmd_ok', '', 0, 3015),
  (268436330, 4, 222, 248, 338, 438, 'Cancel', 'cmd_cancel', '', 0, 3016),
  (268436330, 4, 222, 248, 446, 546, 'Apply', 'cmd_apply', '', 0, 3017);

-- Grid columns (value items): header text and width in pixels, in column order.
insert into table_value_item (value2control_db, value2, intval3) values
  (1508, 'Name', 170),
  (1508, 'Function', 130),
  (1508, 'Phone', 120),
  (1508, 'Mobile', 120),
  (1508, 'E-mail', 180),
  (1711, 'Date', 90),
  (1711, 'Time', 60),
  (1711, 'Changed by', 130),
  (1711, 'Field', 140),
  (1711, 'Old value', 150),
  (1711, 'New value', 150),
  (2022, 'Pos.', 40),
  (2022, 'Article no.', 100),
  (2022, 'Description', 250),
  (2022, 'Quantity', 70),
  (2022, 'Unit', 50),
  (2022, 'Unit price', 90),
  (2022, 'Discount %', 70),
  (2022, 'Line total', 100);
