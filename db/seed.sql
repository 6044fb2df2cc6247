-- Rows of the supplied team database: program settings, toolbar and related-tab settings,
-- list-column settings and pick lists. The program updates these rows but never adds or removes
-- one (the pick-list editor aside), so every row that any page reads is here.

BEGIN;

-- ---------------------------------------------------------------------------------------------
-- Program settings
-- ---------------------------------------------------------------------------------------------

INSERT INTO setting (set_type, set_key, set_name, set_visible, set_value, set_description) VALUES
('login', 'agreement', '用户使用协议', '0', '',
'Varnel周报汇总软件用户使用协议

请您在安装和使用本软件之前仔细阅读本协议。您一旦开始使用本软件，即表示您已经阅读并同意本协议的全部条款。

一、许可范围
1. 本软件供销售团队的负责人汇总、查阅和统计团队成员提交的业务报告使用。
2. 您可以在您的计算机上安装和使用本软件，也可以为团队内部的工作需要制作必要的备份。
3. 您不得对本软件进行反向工程、反向编译或反汇编，不得出租、出售本软件或以本软件牟利。

二、数据与隐私
1. 本软件处理的客户、联系人、项目、日程和文档资料全部保存在您自己的计算机上，本软件不会把这些资料发送给任何第三方。
2. 团队成员的业务报告由成员本人导出并交给您，请您妥善保管这些资料，并遵守所在单位的保密规定和国家的有关法律法规。
3. 请定期备份数据文件。因计算机故障、误操作或病毒等原因造成的数据丢失，需要您自行承担。

三、免责声明
1. 本软件按“现状”提供，我们不保证本软件完全没有错误，也不保证本软件适合您的全部特定用途。
2. 在法律允许的范围内，对于因使用或无法使用本软件而造成的任何直接或间接损失，我们不承担责任。

四、其他
1. 我们可能会不定期地发布本软件的新版本，新版本的使用同样适用本协议。
2. 如果您不同意本协议的任何条款，请不要使用本软件，并将其从您的计算机中删除。
3. 如有任何疑问或建议，欢迎通过软件网站或电子邮件与我们联系。'),
('login', 'password', '登录密码', '', '', ''),
('mail', 'signature', '邮件签名', '0', '', ''),
('mail', 'recommend_varnel', '推荐邮件', '0', '',
'您好！

我们团队一直在使用Varnel日志软件记录客户、联系人、项目机会和日程安排，每周导出业务报告交给团队汇总。它是专供个人使用的免费软件，简单实用，推荐您也试一试。

下载地址：https://www.varnel-soft.example/download/

'),
('website', 'se', '网页搜索', '1', 'https://www.baidu.com/s?wd=', ''),
('website', 'se_map', '地图搜索', '1', 'https://map.baidu.com/search/', ''),
('software', 'date_upgrade', '升级通知', '0', '',
'Varnel周报汇总软件已经发布了新的版本，增加了新的功能并改正了已知的问题。点击“确定”访问下载页面。'),
('software', 'web', '软件网站', '1', 'https://www.varnel-soft.example/', ''),
('software', 'help', '帮助', '1', 'https://www.varnel-soft.example/help/', ''),
('software', 'forum', '交流论坛', '1', 'https://www.varnel-soft.example/forum/', ''),
('software', 'download', '软件下载', '1', 'https://www.varnel-soft.example/download/', ''),
('software', 'support_email', '技术支持邮箱', '1', 'support@varnel-soft.example', ''),
('software', 'member_file_password', '员工报告文件密码', '0', 'qe7_tardwn4152_a_kx', ''),
('personal', 'user_name', '姓名', '', '', ''),
('personal', 'user_account', '单位名称', '', '', ''),
('personal', 'user_title', '部门职务', '', '', ''),
('personal', 'user_email', '电子邮件', '', '', '');

-- ---------------------------------------------------------------------------------------------
-- Interface: toolbar items (object_type 1, object_index = toolbar position) and related-record
-- tabs (object_type 2, object_index = box in the customisation dialog).
-- ---------------------------------------------------------------------------------------------

INSERT INTO interface (app_type, object_type, object_name, object_description, object_visible,
                       object_index, object_edittype) VALUES
(0, 1, 'back',        '后退',     1,  1, 0),
(0, 1, 'forward',     '前进',     1,  2, 0),
(0, 1, 'sepline1',    '分隔线',   1,  3, 0),
(0, 1, 'pp',          '首页',     1,  4, 0),
(0, 1, 'opportunity', '项目机会', 1,  5, 0),
(0, 1, 'account',     '客户单位', 1,  6, 0),
(0, 1, 'contact',     '联系人',   1,  7, 0),
(0, 1, 'schedule',    '日程安排', 1,  8, 0),
(0, 1, 'sepline2',    '分隔线',   1,  9, 0),
(0, 1, 'document',    '文档附件', 1, 10, 0),
(0, 1, 'email',       '邮件群发', 1, 11, 0),
(0, 1, 'inout',       '导入导出', 1, 12, 0),
(0, 1, 'setting',     '选项设置', 1, 13, 0),
(0, 1, 'help',        '帮助',     1, 14, 0),
(0, 1, 'sepline3',    '分隔线',   1, 15, 0),
(0, 1, 'bbs',         '职业交流', 1, 16, 0),

(0, 2, 'acc_sch', '日程安排', 1, 0, 0),
(0, 2, 'acc_con', '联系人',   1, 1, 0),
(0, 2, 'acc_opp', '项目机会', 1, 2, 0),
(0, 2, 'acc_doc', '文档附件', 1, 3, 0),
(0, 2, 'opp_sch', '日程安排', 1, 0, 0),
(0, 2, 'opp_con', '联系人',   1, 1, 0),
(0, 2, 'opp_acc', '客户单位', 1, 2, 0),
(0, 2, 'opp_doc', '文档附件', 1, 3, 0),
(0, 2, 'con_sch', '日程安排', 1, 0, 0),
(0, 2, 'con_con', '人脉关系', 1, 1, 0),
(0, 2, 'con_opp', '项目机会', 1, 2, 0),
(0, 2, 'con_doc', '文档附件', 1, 3, 0),
(0, 2, 'sch_opp', '项目机会', 1, 0, 0),
(0, 2, 'sch_con', '联系人',   1, 1, 0),
(0, 2, 'sch_acc', '客户单位', 1, 2, 0),
(0, 2, 'sch_doc', '文档附件', 1, 3, 0),
(0, 2, 'doc_opp', '项目机会', 1, 0, 0),
(0, 2, 'doc_acc', '客户单位', 1, 1, 0),
(0, 2, 'doc_con', '联系人',   1, 2, 0),
(0, 2, 'doc_sch', '日程安排', 1, 3, 0);

-- ---------------------------------------------------------------------------------------------
-- List columns: kind (1 opp, 2 acc, 3 con, 4 tas, 5 doc), column of the kind's list source,
-- caption, position, shown, width in pixels. Hidden rows are still selected by the list query:
-- the list pages read the member key columns (id and e-mail) and a few others by name.
-- ---------------------------------------------------------------------------------------------

INSERT INTO fields (fie_type, fie_name, fie_description, fie_index, fie_visible, fie_width) VALUES
(1, 'opp_subject',             '项目名称',  1, 1, 180),
(1, 'opp_phase',               '进展阶段',  2, 1,  80),
(1, 'opp_estimate_sale',       '预计金额',  3, 1,  80),
(1, 'opp_succeed_probability', '成功概率',  4, 1,  60),
(1, 'opp_die_date',            '结束日期',  5, 1,  80),
(1, 'opp_important',           '重要性',    6, 1,  60),
(1, 'opp_type',                '项目类型',  7, 1,  80),
(1, 'opp_industry',            '行业',      8, 1,  80),
(1, 'opp_province',            '区域',      9, 1,  60),
(1, 'opp_tag',                 '我的分类', 10, 1, 100),
(1, 'opp_recent_contact_date', '最近联系', 11, 1,  80),
(1, 'opp_create_date',         '创建日期', 12, 1,  80),
(1, 'opp_sale',                '数量',     13, 0,  60),
(1, 'opp_id',                  '编号',     14, 0,  60),
(1, 'opp_e_email',             '员工邮件', 15, 0, 120),

(2, 'acc_name',                '客户名称',  1, 1, 180),
(2, 'acc_type',                '客户类型',  2, 1,  80),
(2, 'acc_industry',            '行业',      3, 1,  80),
(2, 'acc_province',            '区域',      4, 1,  60),
(2, 'acc_relation',            '关系',      5, 1,  60),
(2, 'acc_important',           '重要性',    6, 1,  60),
(2, 'acc_telephone',           '电话',      7, 1, 100),
(2, 'acc_address',             '地址',      8, 1, 200),
(2, 'acc_recent_contact_date', '最近联系',  9, 1,  80),
(2, 'acc_create_date',         '创建日期', 10, 1,  80),
(2, 'acc_fax',                 '传真',     11, 0, 100),
(2, 'acc_website',             '网址',     12, 0, 120),
(2, 'acc_postcode',            '邮编',     13, 0,  60),
(2, 'acc_tag',                 '我的分类', 14, 0, 100),
(2, 'acc_id',                  '编号',     15, 0,  60),
(2, 'acc_e_email',             '员工邮件', 16, 0, 120),

(3, 'con_lastname',            '姓名',      1, 1,  80),
(3, 'acc_name',                '单位',      2, 1, 160),
(3, 'con_department_title',    '部门职务',  3, 1, 100),
(3, 'con_mobile',              '手机',      4, 1, 100),
(3, 'con_telephone',           '电话',      5, 1, 100),
(3, 'con_email',               '邮件',      6, 1, 140),
(3, 'con_important',           '重要性',    7, 1,  60),
(3, 'con_relation',            '关系',      8, 1,  60),
(3, 'con_province',            '区域',      9, 1,  60),
(3, 'con_recent_contact_date', '最近联系', 10, 1,  80),
(3, 'con_nickname',            '昵称',     11, 0,  80),
(3, 'con_title',               '称谓',     12, 0,  60),
(3, 'con_tag',                 '群组',     13, 0, 100),
(3, 'con_fax',                 '传真',     14, 0, 100),
(3, 'con_im',                  'MSN',      15, 0, 100),
(3, 'con_im2',                 'QQ',       16, 0, 100),
(3, 'con_im3',                 '其它通讯', 17, 0, 100),
(3, 'con_website',             '个人网站', 18, 0, 120),
(3, 'con_birthday',            '生日',     19, 0,  80),
(3, 'con_create_date',         '创建日期', 20, 0,  80),
(3, 'con_address_family',      '家庭地址', 21, 0, 200),
(3, 'con_postcode_family',     '家庭邮编', 22, 0,  60),
(3, 'con_telephone2',          '电话2',    23, 0, 100),
(3, 'con_telephone3',          '家庭电话', 24, 0, 100),
(3, 'con_mobile2',             '手机2',    25, 0, 100),
(3, 'con_mobile3',             '手机3',    26, 0, 100),
(3, 'con_fax2',                '传真2',    27, 0, 100),
(3, 'con_fax3',                '传真3',    28, 0, 100),
(3, 'con_email2',              '邮件2',    29, 0, 140),
(3, 'con_email3',              '邮件3',    30, 0, 140),
(3, 'acc_address',             '单位地址', 31, 0, 200),
(3, 'acc_postcode',            '单位邮编', 32, 0,  60),
(3, 'acc_website',             '单位网站', 33, 0, 120),
(3, 'con_id',                  '编号',     34, 0,  60),
(3, 'acc_id',                  '单位编号', 35, 0,  60),
(3, 'con_e_email',             '员工邮件', 36, 0, 120),

(4, 'tas_date',                '日期',      1, 1,  80),
(4, 'tas_time',                '时间',      2, 1,  60),
(4, 'tas_subject',             '主题',      3, 1, 200),
(4, 'tas_type',                '类别',      4, 1,  80),
(4, 'tas_important',           '重要性',    5, 1,  60),
(4, 'tas_tag',                 '标签',      6, 1,  80),
(4, 'tas_outlay',              '费用',      7, 1,  60),
(4, 'tas_closed',              '完成',      8, 1,  40),
(4, 'tas_cycle',               '重复周期',  9, 0,  60),
(4, 'tas_closedate',           '重复截止', 10, 0,  80),
(4, 'tas_again',               '重复执行', 11, 0,  60),
(4, 'tas_id',                  '编号',     12, 0,  60),
(4, 'tas_e_email',             '员工邮件', 13, 0, 120),

(5, 'doc_name',                '文档名称',  1, 1, 200),
(5, 'doc_tag',                 '标签',      2, 1,  80),
(5, 'doc_path',                '文档位置',  3, 1, 250),
(5, 'doc_create_date',         '创建日期',  4, 1,  80),
(5, 'doc_recentedit_date',     '最近修改',  5, 1,  80),
(5, 'doc_id',                  '编号',      6, 0,  60),
(5, 'doc_e_email',             '员工邮件',  7, 0, 120);

-- ---------------------------------------------------------------------------------------------
-- Pick lists: (opt_object, opt_name) names a list; rows are added in display order.
-- ---------------------------------------------------------------------------------------------

-- Lists shared in content by several kinds are written once into a scratch table and copied.
CREATE TEMP TABLE seed_list (kind TEXT, choice TEXT);
INSERT INTO seed_list (kind, choice) VALUES
('importance', '非常重要'), ('importance', '重要'), ('importance', '一般'),
('importance', '不重要'),
('industry', '政府机关'), ('industry', '电信运营'), ('industry', '金融保险'),
('industry', '能源电力'), ('industry', '石油化工'), ('industry', '交通物流'),
('industry', '医疗卫生'), ('industry', '教育科研'), ('industry', '机械制造'),
('industry', '电子电器'), ('industry', '汽车'), ('industry', '建筑房地产'),
('industry', 'IT互联网'), ('industry', '批发零售'), ('industry', '传媒广告'),
('industry', '农林牧渔'), ('industry', '其他'),
('region', '北京'), ('region', '天津'), ('region', '上海'), ('region', '重庆'),
('region', '河北'), ('region', '山西'), ('region', '内蒙古'), ('region', '辽宁'),
('region', '吉林'), ('region', '黑龙江'), ('region', '江苏'), ('region', '浙江'),
('region', '安徽'), ('region', '福建'), ('region', '江西'), ('region', '山东'),
('region', '河南'), ('region', '湖北'), ('region', '湖南'), ('region', '广东'),
('region', '广西'), ('region', '海南'), ('region', '四川'), ('region', '贵州'),
('region', '云南'), ('region', '西藏'), ('region', '陕西'), ('region', '甘肃'),
('region', '青海'), ('region', '宁夏'), ('region', '新疆'), ('region', '香港'),
('region', '澳门'), ('region', '台湾'), ('region', '海外');

INSERT INTO options (opt_object, opt_name, opt_description)
SELECT o.obj, s.kind, s.choice
FROM (SELECT 'acc' AS obj, 1 AS ord UNION ALL SELECT 'opp', 2) AS o
JOIN seed_list AS s ON s.kind IN ('importance', 'industry', 'region')
ORDER BY o.ord, s.kind, s.rowid;

DROP TABLE seed_list;

INSERT INTO options (opt_object, opt_name, opt_description) VALUES
('acc', 'relationship', '客户'), ('acc', 'relationship', '潜在客户'),
('acc', 'relationship', '合作伙伴'), ('acc', 'relationship', '代理商'),
('acc', 'relationship', '供应商'), ('acc', 'relationship', '竞争对手'),
('acc', 'relationship', '其他'),
('acc', 'type', '国有企业'), ('acc', 'type', '民营企业'), ('acc', 'type', '外资企业'),
('acc', 'type', '合资企业'), ('acc', 'type', '政府机关'), ('acc', 'type', '事业单位'),
('acc', 'type', '社会团体'), ('acc', 'type', '个人'),
('acc', 'tag', '重点客户'), ('acc', 'tag', '大客户'), ('acc', 'tag', '老客户'),
('acc', 'tag', '新客户'), ('acc', 'tag', '长期合作'), ('acc', 'tag', '需要回访'),

('opp', 'phase', '初步接洽'), ('opp', 'phase', '需求确认'), ('opp', 'phase', '方案报价'),
('opp', 'phase', '商务谈判'), ('opp', 'phase', '签订合同'), ('opp', 'phase', '实施交付'),
('opp', 'phase', '回款完成'), ('opp', 'phase', '项目失败'),
('opp', 'type', '新客户开发'), ('opp', 'type', '老客户新需求'), ('opp', 'type', '续约'),
('opp', 'type', '增购'), ('opp', 'type', '招投标'), ('opp', 'type', '渠道合作'),
('opp', 'type', '服务项目'),
('opp', 'Probability', '10'), ('opp', 'Probability', '20'), ('opp', 'Probability', '30'),
('opp', 'Probability', '40'), ('opp', 'Probability', '50'), ('opp', 'Probability', '60'),
('opp', 'Probability', '70'), ('opp', 'Probability', '80'), ('opp', 'Probability', '90'),
('opp', 'Probability', '100'),
('opp', 'tag', '重点项目'), ('opp', 'tag', '年度目标'), ('opp', 'tag', '需要支持'),
('opp', 'tag', '竞争激烈'), ('opp', 'tag', '长期跟踪'),

('con', 'title', '先生'), ('con', 'title', '女士'), ('con', 'title', '董事长'),
('con', 'title', '总经理'), ('con', 'title', '副总经理'), ('con', 'title', '经理'),
('con', 'title', '主任'), ('con', 'title', '处长'), ('con', 'title', '科长'),
('con', 'title', '工程师'), ('con', 'title', '教授'), ('con', 'title', '博士'),
('con', 'tag', '决策者'), ('con', 'tag', '影响者'), ('con', 'tag', '使用者'),
('con', 'tag', '技术把关'), ('con', 'tag', '采购'), ('con', 'tag', '财务'),
('con', 'tag', '朋友'), ('con', 'tag', '同学'),

('sch', 'importance', '紧急'), ('sch', 'importance', '重要'), ('sch', 'importance', '一般'),
('sch', 'importance', '不重要'),
('sch', 'type', '电话联系'), ('sch', 'type', '拜访客户'), ('sch', 'type', '接待来访'),
('sch', 'type', '会议'), ('sch', 'type', '产品演示'), ('sch', 'type', '技术交流'),
('sch', 'type', '商务宴请'), ('sch', 'type', '投标'), ('sch', 'type', '出差'),
('sch', 'type', '发送资料'), ('sch', 'type', '内部工作'), ('sch', 'type', '其他'),
('sch', 'tag', '计划'), ('sch', 'tag', '日志'), ('sch', 'tag', '待办'),
('sch', 'tag', '跟进'), ('sch', 'tag', '总结'),

('doc', 'tag', '合同'), ('doc', 'tag', '报价单'), ('doc', 'tag', '技术方案'),
('doc', 'tag', '产品资料'), ('doc', 'tag', '投标文件'), ('doc', 'tag', '会议纪要'),
('doc', 'tag', '发票'), ('doc', 'tag', '其他');

COMMIT;
